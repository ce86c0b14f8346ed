/*
 * Asks stat about a path and passes the result to the overload that keeps just its device and
 * inode numbers.
 */
#include "core/FileIdentity.h"

#include <sys/stat.h>

namespace qf {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return fileIdentity(st);
}

FileIdentity fileIdentity(const struct stat& info) {
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

}  // namespace qf
