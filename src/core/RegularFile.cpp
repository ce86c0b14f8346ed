#include "core/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/UniqueFd.h"

namespace qf {

std::string readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    using Kind = FileReadError::Kind;
    const auto fail = [&](Kind kind, const std::string& what, int error = 0) -> FileReadError {
        return FileReadError(kind, what + ": " + path.string(), path, error);
    };
    // Non-blocking, so opening a pipe with no writer returns at once and is
    // then refused by its kind like any other file that is not regular.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int code = errno;
        throw fail(code == ENOENT || code == ENOTDIR ? Kind::missing : Kind::cannotOpen,
                   std::string("cannot open (") + std::strerror(code) + ")", code);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw fail(Kind::notRegular, "not a regular file");
    if (info.st_size < 0 || std::uintmax_t(info.st_size) > maxBytes) throw fail(Kind::tooLarge, "too large");
    // Read straight into the text, with room for a little more than the file
    // held when opened: a file that grows while it is read is read on, and
    // held to the same line.
    std::string bytes;
    std::size_t size = 0;
    bytes.resize(std::size_t(info.st_size) + 65536);
    for (;;) {
        if (bytes.size() - size < 65536) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            throw fail(Kind::cannotRead, std::string("cannot read (") + std::strerror(code) + ")", code);
        }
        if (n == 0) break;
        size += std::size_t(n);
        if (size > maxBytes) throw fail(Kind::tooLarge, "too large");
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace qf
