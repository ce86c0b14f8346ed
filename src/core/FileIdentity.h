#pragma once
// The file a path leads to, told by its device and inode: two names lead to
// one file whatever links, hard links or spellings of the path are between
// them. Any thread.
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;  // <sys/stat.h>

namespace qf {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// Links followed; nothing when no file is there (or it cannot be reached).
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);
// Of a file already looked at (stat, lstat, fstat, fstatat).
FileIdentity fileIdentity(const struct stat& info);

}  // namespace qf
