#include "imaging/codec/ImageFileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qf::imaging {

ImageFileError::ImageFileError(Kind kind, const std::string& message, std::filesystem::path path)
    : std::runtime_error(path.empty() ? message : message + ": " + path.string()),
      kind_(kind),
      path_(std::move(path)) {}

ImageFileError ImageFileError::withPath(const std::filesystem::path& path) const {
    if (!path_.empty()) return *this;
    return ImageFileError(kind_, what(), path);
}

std::vector<std::uint8_t> readImageFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw ImageFileError(ImageFileError::Kind::missing, "no such file", path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw ImageFileError(ImageFileError::Kind::unreadable, std::string("cannot open (") + std::strerror(errno) + ")", path);
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        throw ImageFileError(ImageFileError::Kind::unreadable, "cannot seek", path);
    long size = std::ftell(f.get());
    if (size < 0) throw ImageFileError(ImageFileError::Kind::unreadable, "cannot read the size", path);
    if (size == 0) throw ImageFileError(ImageFileError::Kind::empty, "empty file", path);
    if (static_cast<std::uint64_t>(size) > maxBytes)
        throw ImageFileError(ImageFileError::Kind::tooLarge, "file too large", path);
    std::fseek(f.get(), 0, SEEK_SET);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw ImageFileError(ImageFileError::Kind::unreadable, "short read", path);
    return bytes;
}

std::vector<std::uint8_t> readImageFileHead(const std::filesystem::path& path, std::size_t count) {
    std::vector<std::uint8_t> head(count);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    head.resize(f ? std::fread(head.data(), 1, count, f.get()) : 0);
    return head;
}

}  // namespace qf::imaging
