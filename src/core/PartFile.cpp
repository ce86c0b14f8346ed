#include "core/PartFile.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qf {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string PartFile::randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
        throw PartFileError("no random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

PartFile::PartFile(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        path_ = folder / (prefix + randomHex(8) + suffix);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST) throw PartFileError(errnoText("create download"));
    }
    if (fd_ < 0) throw PartFileError("no free download name");
    // Marks the file as in use, so another process's cleanup leaves it alone.
    ::flock(fd_, LOCK_EX);
}

PartFile::~PartFile() {
    if (!placed_) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

bool PartFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written_ += std::uint64_t(n);
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

void PartFile::putInPlace(const fs::path& destination) {
    if (::fsync(fd_) != 0) throw PartFileError(errnoText("fsync download"));
    if (::rename(path_.c_str(), destination.c_str()) != 0) throw PartFileError(errnoText("rename download"));
    placed_ = true;
    syncFolder(destination.parent_path());
}

int PartFile::removeStale(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
    std::error_code error;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(suffix) || !entry.is_regular_file(error)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A lock still held means a download is running in another process.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

void syncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace qf
