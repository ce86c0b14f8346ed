#pragma once
// The one error every decoder, encoder and metadata writer throws. Callers
// turn it into their own sentence; `what()` is a short technical description
// for logs and tests.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace qf::imaging {

class ImageFileError : public std::runtime_error {
public:
    enum class Kind {
        missing,      // no such file
        notAFile,     // a folder, pipe, socket or device where a photo was expected
        unreadable,   // the file exists but cannot be read (permissions, I/O)
        empty,        // zero bytes
        unsupported,  // not a format this decoder reads
        corrupt,      // the data is damaged or inconsistent
        truncated,    // the data ends early
        tooLarge,     // the header asks for more pixels than we allow
        writeFailed,  // encoding or writing the output failed
    };

    ImageFileError(Kind kind, const std::string& message, std::filesystem::path path = {}, int systemError = 0);
    // For a message that names the file already (a FileError's): the path
    // is kept, not added to the message a second time.
    static ImageFileError naming(Kind kind, const std::string& message, std::filesystem::path path,
                                 int systemError = 0);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }
    // The errno of the system call that failed (a full disk, a folder without
    // permission); 0 when the failure was not the system's.
    int systemError() const { return systemError_; }

    // A copy naming the file, for errors raised before the path was known.
    ImageFileError withPath(const std::filesystem::path& path) const;

private:
    struct Named {};
    ImageFileError(Named, Kind kind, const std::string& message, std::filesystem::path path, int systemError);
    Kind kind_;
    std::filesystem::path path_;
    int systemError_;
};

// Throws an ImageFileError unless the path (after symbolic links) names a
// regular file: a pipe would block the reader for ever, a folder has no
// bytes. Missing files, link loops and folders each get their own message.
void requireRegularFile(const std::filesystem::path& path);
bool isRegularFile(const std::filesystem::path& path) noexcept;

// The whole file, refusing empty and oversized files with an ImageFileError.
std::vector<std::uint8_t> readImageFileBytes(const std::filesystem::path& path,
                                             std::uint64_t maxBytes = 4ull << 30);

// Up to the first `count` bytes (fewer for a short file, none when it cannot
// be read or is not a regular file); never throws.
std::vector<std::uint8_t> readImageFileHead(const std::filesystem::path& path, std::size_t count);

}  // namespace qf::imaging
