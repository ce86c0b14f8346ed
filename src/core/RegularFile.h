#pragma once
// Reading a file that something outside the program names (a stored session,
// a project chosen or typed): only a regular file is opened for reading, and
// only up to a size the caller allows. The kind and the size are taken from
// the opened descriptor before a byte is read, so a pipe, a device or a
// folder is never read, and a huge file costs nothing but the refusal. Any
// thread.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/AtomicFile.h"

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

}  // namespace qf
