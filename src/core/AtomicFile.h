#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temp file in the
// same folder, is flushed to disk, then renamed over the target, so a reader
// sees either the old file or the new one, never a mix.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/FileIdentity.h"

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
// a regular file is written through: its target is replaced, the link stays
// (except in the program's own folders: AtomicFileWriter below).
struct WriteTargetProblem {
    enum class Kind {
        folder,
        device,
        pipe,
        socket,
        otherKind,   // none of the kinds above, nor a regular file
        brokenLink,  // a symbolic link that leads to no file, or round in a loop
        cannotCreate,  // the folder is missing, not a folder, not writable; `error` says which
        // The name (or its folder) no longer holds what it held when the
        // work that fills it began: a symbolic link, another file or another
        // folder was put there meanwhile (see pinWriteTarget).
        changedMeanwhile,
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

// A write refused because of what stands at its target (the kind above), as
// opposed to a failed system call: callers that put it in their own words
// read `problem`.
struct WriteTargetError : FileError {
    WriteTargetError(const std::filesystem::path& path, WriteTargetProblem problem);
    WriteTargetProblem problem;
};

// Where an output goes, taken when the work that fills it begins: the folder
// (its device and inode), the name in it (the file a symbolic link leads to
// then, for a link is written through) and what stood at that name (nothing,
// or that file). Checked before the work, a target could otherwise be turned
// during a long render into a link to the original or to any file the
// process may write, and the write at the end would follow it. While `path`
// is pinned, every AtomicFileWriter for it writes to that place and, at the
// moment of the rename, refuses (changedMeanwhile, keeping what is there)
// when the folder at its path is another one or the name holds anything but
// what it held (a file it wrote itself meanwhile excepted). Pins are found
// by the path as given. True when this call pinned it; false when it was
// pinned already (the earlier pin holds) or nothing can be written there.
// Any thread.
bool pinWriteTarget(const std::filesystem::path& path);
void unpinWriteTarget(const std::filesystem::path& path);
// Pins a file just made in the folder open at `folder` (the name is
// `path`'s last part): the pin holds that folder, whatever its path leads
// to by now.
bool pinWriteTarget(const std::filesystem::path& path, int folder);
// Pins for the time of one piece of work (of a target or a folder, below),
// unless pinned already; pinIfNotYet() pins what was not there to pin at
// first (a folder the work made since).
template <bool (*pin)(const std::filesystem::path&), void (*unpin)(const std::filesystem::path&)>
class ScopedPin {
public:
    explicit ScopedPin(std::filesystem::path path) : path_(std::move(path)), pinned_(pin(path_)) {}
    ~ScopedPin() {
        if (pinned_) unpin(path_);
    }
    void pinIfNotYet() {
        if (!pinned_) pinned_ = pin(path_);
    }
    ScopedPin(const ScopedPin&) = delete;
    ScopedPin& operator=(const ScopedPin&) = delete;

private:
    std::filesystem::path path_;
    bool pinned_;
};
using WriteTargetPin = ScopedPin<pinWriteTarget, unpinWriteTarget>;

// A folder a batch of outputs goes into, pinned when the batch begins: its
// files are made only in that folder (openOutputFolder), never in another
// one a link put at its path (or at a folder above it) leads to meanwhile.
// A folder made anew at the same path, with no link in it, is still the
// place. Pins are found by the path as given (a trailing separator aside).
// True when this call pinned it; false when it was pinned already or is no
// folder. Any thread.
bool pinWriteFolder(const std::filesystem::path& folder);
void unpinWriteFolder(const std::filesystem::path& folder);
using WriteFolderPin = ScopedPin<pinWriteFolder, unpinWriteFolder>;

// The folder opened to make a new file in (O_DIRECTORY; the caller closes
// it), or -1 with errno when it cannot be opened. A pinned folder is opened
// only where it still stands: otherwise throws WriteTargetError
// (changedMeanwhile) and nothing is made anywhere.
int openOutputFolder(const std::filesystem::path& folder);
// Makes `folder` and its missing parents, each inside the one above it as
// opened, starting from the nearest pinned folder on its path (else the
// nearest that stands), opened by openOutputFolder: a link put meanwhile at
// a pinned folder's path, or at one made here, leads nothing to be made
// through it (WriteTargetError, changedMeanwhile). True when it stands
// (made or already there); false with errno when it cannot be made.
bool makeOutputFolder(const std::filesystem::path& folder);
// The same, handing back the folder made or found, opened (O_DIRECTORY; the
// caller closes it), or -1 with errno: below a pinned folder every part is
// opened inside the one above it, so a link that stands at a part (put
// there before or meanwhile) is never followed (ELOOP).
int makeOutputFolderOpen(const std::filesystem::path& folder);

// The folder `name` inside the one open at `folder`, opened never through a
// symbolic link (O_DIRECTORY; the caller closes it), or -1 with errno:
// ELOOP where a link stands at the name.
int openFolderInside(int folder, const char* name);

// Throws FileError; the target keeps its old contents on any failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same, for a file written as its parts become ready: into a temporary
// beside the target, made when the first bytes come (a writer opened before
// a long render leaves nothing behind if the render never ends) and renamed
// over the target by commit(). Destroyed uncommitted (or after a failure),
// it removes the temporary and the target is untouched; so it does when its
// folder was moved away meanwhile (the temporary is found through the
// folder it was made in, not by its old path). A target that
// writeTargetProblem refuses is refused at construction (WriteTargetError,
// or a FileError with the errno when no file can be made in its folder).
// The rename goes into the folder opened then and never through a link: a symbolic link put at
// the name after that is refused (WriteTargetError), and a pinned target
// (pinWriteTarget) is checked against what it held when the work began.
// A file in one of the program's own folders (core/AppFolders.h) is
// written as the program's own: its folder is opened from the base without
// following a link, and a link at its name is refused (FileError, ELOOP),
// never written through. Every call throws FileError.
class AtomicFileWriter {
public:
    // What flushes a large file's written part to disk on the helper thread
    // (fdatasync unless given): a test's way to make that flush fail as a
    // failing disk would.
    using Flush = int (*)(int fd);
    // `beforeRename`: run at commit() between the last check of the place
    // and the rename, a test's way to change the path there.
    explicit AtomicFileWriter(std::filesystem::path path, Flush backgroundFlush = nullptr,
                              std::function<void()> beforeRename = {});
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
    bool openOwn();
    [[noreturn]] void fail(const std::string& step);
    [[noreturn]] void refuse(WriteTargetProblem problem);
    void discard();
    void open();
    void checkPlace();
    int stopFlusher();
    // path_ as asked (messages name it); file_ where the rename goes (a
    // link's target); folderFd_ the folder the temporary is made in, and
    // the rename too, under name_.
    std::filesystem::path path_, file_, folder_;
    std::string name_, tempName_;
    int folderFd_ = -1, fd_ = -1, liveSlot_ = -1;
    bool finished_ = false;  // committed or failed
    // For a pinned target: what stood at the name when the work began
    // (nullopt: nothing), which alone may be replaced.
    bool pinned_ = false;
    std::optional<FileIdentity> held_;
    FileIdentity folderId_{};
    Flush flush_;
    std::function<void()> beforeRename_;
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
