/*
 * Opens or creates the lock file and waits for an exclusive flock, leaving fd_ at -1 if either
 * step fails.
 */
#include "core/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace qf {

FileLock::FileLock(const std::filesystem::path& file) {
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        // A signal can interrupt the wait, which is then taken up again.
        if (errno == EINTR) continue;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace qf
