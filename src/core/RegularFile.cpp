#include "core/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/UniqueFd.h"

namespace qf {

RegularFileReader::RegularFileReader(const std::filesystem::path& path, std::uintmax_t maxBytes)
    : path_(path), maxBytes_(maxBytes) {
    using Kind = FileReadError::Kind;
    // Non-blocking, so opening a pipe with no writer returns at once and is
    // then refused by its kind like any other file that is not regular.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd_.get() < 0) {
        const int code = errno;
        throw failure(code == ENOENT || code == ENOTDIR ? Kind::missing : Kind::cannotOpen,
                      std::string("cannot open (") + std::strerror(code) + ")", code);
    }
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw failure(Kind::notRegular, "not a regular file");
    if (info.st_size < 0 || std::uintmax_t(info.st_size) > maxBytes) throw failure(Kind::tooLarge, "too large");
    size_ = std::uintmax_t(info.st_size);
}

FileReadError RegularFileReader::failure(FileReadError::Kind kind, const std::string& what, int error) const {
    return FileReadError(kind, what + ": " + path_.string(), path_, error);
}

std::size_t RegularFileReader::read(char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t n = ::read(fd_.get(), into, capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            throw failure(FileReadError::Kind::cannotRead, std::string("cannot read (") + std::strerror(code) + ")", code);
        }
        // A file that grows while it is read is read on, and held to the same line.
        read_ += std::uintmax_t(n);
        if (read_ > maxBytes_) throw failure(FileReadError::Kind::tooLarge, "too large");
        return std::size_t(n);
    }
}

std::string readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    RegularFileReader file(path, maxBytes);
    // Read straight into the text, with room for a little more than the file
    // held when opened.
    std::string bytes;
    std::size_t size = 0;
    bytes.resize(std::size_t(file.size()) + 65536);
    for (;;) {
        if (bytes.size() - size < 65536) bytes.resize(bytes.size() * 2);
        const std::size_t n = file.read(bytes.data() + size, bytes.size() - size);
        if (n == 0) break;
        size += n;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace qf
