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

// Throws FileError; the target keeps its old contents on any failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same, for a file written as its parts become ready: into a temporary
// beside the target, renamed over it by commit(). Destroyed uncommitted (or
// after a failure), it removes the temporary and the target is untouched.
// Every call throws FileError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends after the furthest byte written so far.
    void write(std::string_view bytes);
    // Writes at `offset`: over bytes written before, or further on.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Flushes to disk and puts the file in place.
    void commit();

private:
    class Flusher;
    [[noreturn]] void fail(const std::string& step);
    int stopFlusher();
    std::filesystem::path path_, folder_, temp_;
    int fd_ = -1;
    std::uint64_t size_ = 0, flushAsked_ = 0;
    int flushError_ = 0;
    std::unique_ptr<Flusher> flusher_;
};

// The file's bytes; throws FileError when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> tryReadFile(const std::filesystem::path& path);

}  // namespace qf
