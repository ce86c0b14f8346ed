#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temp file in the
// same folder, is flushed to disk, then renamed over the target, so a reader
// sees either the old file or the new one, never a mix.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qf {

struct FileError : std::runtime_error {
    FileError(const std::string& what, std::filesystem::path path, int error = 0)
        : std::runtime_error(what), path(std::move(path)), error(error) {}
    std::filesystem::path path;
    int error;  // the errno of the call that failed; 0 when none did
};

// Why nothing can be written at a path, found without making or opening
// anything there. A write renames a new file over the path: where a device,
// a pipe, a socket or a folder stands, that would put a file in its place
// (as root, over /dev/null itself), so those are refused. A symbolic link to
// a regular file is written through: its target is replaced, the link stays.
struct WriteTargetProblem {
    enum class Kind {
        folder,
        device,
        pipe,
        socket,
        otherKind,   // none of the kinds above, nor a regular file
        brokenLink,  // a symbolic link that leads to no file, or round in a loop
        cannotCreate,  // the folder is missing, not a folder, not writable; `error` says which
    };
    Kind kind;
    int error = 0;  // the system's error number, for cannotCreate
};
std::optional<WriteTargetProblem> writeTargetProblem(const std::filesystem::path& path);
// The problem in a short English sentence naming the path once, as a
// FileError's text: "out.jpg is a pipe, not a regular file".
std::string writeTargetText(const std::filesystem::path& path, const WriteTargetProblem& problem);
// Throws FileError (with writeTargetText) when writeTargetProblem finds one:
// for callers to refuse a target before the work that would fill it.
void checkWriteTarget(const std::filesystem::path& path);

// Throws FileError; the target keeps its old contents on any failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same, for a file written as its parts become ready: into a temporary
// beside the target, made when the first bytes come (a writer opened before
// a long render leaves nothing behind if the render never ends) and renamed
// over the target by commit(). Destroyed uncommitted (or after a failure),
// it removes the temporary and the target is untouched; so it does when its
// folder was moved away meanwhile (the temporary is found through the
// folder it was made in, not by its old path). A target that
// writeTargetProblem refuses is refused at construction. Every call throws
// FileError.
class AtomicFileWriter {
public:
    // What flushes a large file's written part to disk on the helper thread
    // (fdatasync unless given): a test's way to make that flush fail as a
    // failing disk would.
    using Flush = int (*)(int fd);
    explicit AtomicFileWriter(std::filesystem::path path, Flush backgroundFlush = nullptr);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends after the furthest byte written so far.
    void write(std::string_view bytes);
    // Writes at `offset`: over bytes written before, or further on (what is
    // skipped reads as zeros).
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Flushes to disk and puts the file in place; throws when any flush,
    // the background ones included, failed.
    void commit();

private:
    class Flusher;
    [[noreturn]] void fail(const std::string& step);
    void discard();
    void open();
    int stopFlusher();
    // path_ as asked (messages name it); file_ where the rename goes (a
    // link's target); folderFd_ the folder the temporary is made in.
    std::filesystem::path path_, file_, folder_;
    std::string tempName_;
    int folderFd_ = -1, fd_ = -1, liveSlot_ = -1;
    bool finished_ = false;  // committed or failed
    Flush flush_;
    std::uint64_t size_ = 0, flushAsked_ = 0;
    int flushError_ = 0;
    std::unique_ptr<Flusher> flusher_;
};

// Removes the temporary of every writer not yet committed, for a process
// that a signal is ending: async-signal-safe (only unlinkat on what the
// writers recorded). Those writers' commits fail afterwards. The empty files
// that hold an output's name and never received it go too
// (core/PlaceholderFile.h).
void removeUnfinishedTemporaries() noexcept;

// The file's bytes; throws FileError when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> tryReadFile(const std::filesystem::path& path);

}  // namespace qf
