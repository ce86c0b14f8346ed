/*
 * Builds the codec's error values and reads files from disk, turning system failures into those
 * errors. readImageFileBytes checks the file type, measures the file, then loads it whole,
 * throwing a distinct kind at each step that fails. readImageFileHead is the quiet counterpart,
 * answering with an empty vector when the file cannot be opened.
 */
#include "imaging/codec/ImageFileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace qf::imaging {

// The base class is initialised before the members, so the message reads path before it is moved
// into path_. "empty file" with a.jpg becomes "empty file: a.jpg".
ImageFileError::ImageFileError(Kind kind, const std::string& message, std::filesystem::path path, int systemError)
    : std::runtime_error(path.empty() ? message : message + ": " + path.string()),
      kind_(kind),
      path_(std::move(path)),
      systemError_(systemError) {}

// The Named tag selects this overload, which stores the path but leaves the message untouched.
ImageFileError::ImageFileError(Named, Kind kind, const std::string& message, std::filesystem::path path,
                               int systemError)
    : std::runtime_error(message), kind_(kind), path_(std::move(path)), systemError_(systemError) {}

ImageFileError ImageFileError::naming(Kind kind, const std::string& message, std::filesystem::path path,
                                      int systemError) {
    return ImageFileError(Named{}, kind, message, std::move(path), systemError);
}

ImageFileError ImageFileError::withPath(const std::filesystem::path& path) const {
    // The first path given wins, so nested handlers cannot append a second one. Past this line
    // what() holds no path yet.
    if (!path_.empty()) return *this;
    return ImageFileError(kind_, what(), path, systemError_);
}

void requireRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(path.c_str(), &info) != 0) {
        // Saved at once, because later library calls may overwrite errno.
        const int code = errno;
        // ENOTDIR means that a parent component of the path is not a folder, so the file cannot
        // exist either.
        if (code == ENOENT || code == ENOTDIR) throw ImageFileError(ImageFileError::Kind::missing, "no such file", path);
        if (code == ELOOP)
            throw ImageFileError(ImageFileError::Kind::unreadable, "symbolic links lead round in a loop", path);
        throw ImageFileError(ImageFileError::Kind::unreadable, std::string("cannot open (") + std::strerror(code) + ")",
                             path);
    }
    if (S_ISDIR(info.st_mode)) throw ImageFileError(ImageFileError::Kind::notAFile, "a folder, not a photo", path);
    if (!S_ISREG(info.st_mode))
        throw ImageFileError(ImageFileError::Kind::notAFile, "not a regular file (a pipe, socket or device)", path);
}

bool isRegularFile(const std::filesystem::path& path) noexcept {
    struct stat info {};
    // Any stat failure counts as false, whatever its cause.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::uint8_t> readImageFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes) {
    // Has to precede fopen, which can itself block on a pipe.
    requireRegularFile(path);
    // The guard closes the file on every throw below; for a null pointer the deleter is not run.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw ImageFileError(ImageFileError::Kind::unreadable, std::string("cannot open (") + std::strerror(errno) + ")", path);
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        throw ImageFileError(ImageFileError::Kind::unreadable, "cannot seek", path);
    long size = std::ftell(f.get());
    if (size < 0) throw ImageFileError(ImageFileError::Kind::unreadable, "cannot read the size", path);
    if (size == 0) throw ImageFileError(ImageFileError::Kind::empty, "empty file", path);
    // Negative sizes are gone by now, so the cast keeps the value. A file of exactly maxBytes is
    // accepted.
    if (static_cast<std::uint64_t>(size) > maxBytes)
        throw ImageFileError(ImageFileError::Kind::tooLarge, "file too large", path);
    // Without going back, fread would start at the end and get nothing.
    std::fseek(f.get(), 0, SEEK_SET);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw ImageFileError(ImageFileError::Kind::tooLarge, "not enough memory to read the file", path);
    }
    // Also catches a file that shrank after it was measured.
    if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw ImageFileError(ImageFileError::Kind::unreadable, "short read", path);
    return bytes;
}

std::vector<std::uint8_t> readImageFileHead(const std::filesystem::path& path, std::size_t count) {
    std::vector<std::uint8_t> head(count);
    if (!isRegularFile(path)) return {};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    // Cuts the buffer to the bytes actually read, or to none when the open failed.
    head.resize(f ? std::fread(head.data(), 1, count, f.get()) : 0);
    return head;
}

}  // namespace qf::imaging
