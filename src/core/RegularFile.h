#pragma once
// Reading a file that something outside the program names (a stored session,
// a project chosen or typed): only a regular file is opened for reading, and
// only up to a size the caller allows. The kind and the size are taken from
// the opened descriptor before a byte is read, so a pipe, a device or a
// folder is never read, and a huge file costs nothing but the refusal. Any
// thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/AtomicFile.h"
#include "core/UniqueFd.h"

namespace qf {

struct FileReadError : FileError {
    enum class Kind {
        missing,     // nothing at the path
        cannotOpen,  // there, but not opened (permissions, a broken link, …)
        notRegular,  // a folder, a pipe, a device, a socket
        tooLarge,    // larger than the caller allows
        cannotRead,  // opened, then a read failed
    };
    FileReadError(Kind kind, const std::string& what, std::filesystem::path path, int error = 0)
        : FileError(what, std::move(path), error), kind(kind) {}
    Kind kind;
};

// The whole file when it is a regular file of at most maxBytes (links
// followed). Throws FileReadError saying which of the above stopped it.
std::string readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// The same file read a part at a time, for a reader that may stop early: a
// document refused at its start costs no reading of the rest. Opening throws
// as readRegularFile does; so does a read that fails or passes maxBytes (a
// file that grows while it is read).
class RegularFileReader {
public:
    RegularFileReader(const std::filesystem::path& path, std::uintmax_t maxBytes);

    // The size the file had when opened.
    std::uintmax_t size() const { return size_; }
    // Up to `capacity` next bytes into `into`; 0 at the end of the file.
    std::size_t read(char* into, std::size_t capacity);

private:
    FileReadError failure(FileReadError::Kind kind, const std::string& what, int error = 0) const;

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    UniqueFd fd_;
    std::uintmax_t size_ = 0, read_ = 0;
};

}  // namespace qf
