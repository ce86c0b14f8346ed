/*
 * Collects a download in a randomly named file and renames it to its destination once it is whole.
 * A caller constructs the object, writes as often as needed and then calls putInPlace. The folder
 * and file descriptors stay open for the object's life, and placed_ decides whether the destructor
 * removes the file. The flock taken on the file in the constructor is what removeStale tests to
 * tell abandoned files from those in use.
 */
#include "core/PartFile.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/AppFolders.h"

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
        // High half first: byte 0x4f gives "4f".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

PartFile::PartFile(const fs::path& folder, const std::string& prefix, const std::string& suffix) : folder_(folder) {
    // One of the program's own folders is opened without following a link
    // put at it (core/AppFolders.h); the file is made, renamed and removed
    // inside the folder opened.
    const std::optional<int> own = folders::openOwnFolder(folder, false);
    // A descriptor returned for an own folder is used even when negative, so that failure ends in
    // the throw below and the folder is not opened again the plain way.
    folderFd_ = own ? *own : ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) throw PartFileError(errnoText("create download"));
    // O_EXCL makes the open fail with EEXIST when the name exists, and only then is another random
    // name tried, eight at most.
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        path_ = folder / (prefix + randomHex(8) + suffix);
        fd_ = ::openat(folderFd_, path_.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST) {
            // The message is built before close, which may change errno. The destructor does not
            // run when a constructor throws, so the folder is closed by hand.
            const PartFileError error(errnoText("create download"));
            ::close(folderFd_);
            throw error;
        }
    }
    if (fd_ < 0) {
        ::close(folderFd_);
        throw PartFileError("no free download name");
    }
    // Marks the file as in use, so another process's cleanup leaves it alone.
    ::flock(fd_, LOCK_EX);
}

PartFile::~PartFile() {
    if (!placed_) ::unlinkat(folderFd_, path_.filename().c_str(), 0);
    if (fd_ >= 0) ::close(fd_);
    ::close(folderFd_);
}

bool PartFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // One call may take fewer bytes than offered: if 6 of 10 are taken, the next round offers
        // the other 4. After a failure, written_ still counts what went in.
        written_ += std::uint64_t(n);
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

void PartFile::putInPlace(const fs::path& destination) {
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd_) != 0) throw PartFileError(errnoText("fsync download"));
    // Beside it, within the folder it was made in; elsewhere by the paths.
    const bool beside = destination.parent_path().lexically_normal() == folder_.lexically_normal();
    const int renamed = beside ? ::renameat(folderFd_, path_.filename().c_str(), folderFd_, destination.filename().c_str())
                               : ::rename(path_.c_str(), destination.c_str());
    if (renamed != 0) throw PartFileError(errnoText("rename download"));
    // Set only after the rename; an exception before this leaves the file to be removed by the
    // destructor.
    placed_ = true;
    syncFolder(destination.parent_path());
}

int PartFile::removeStale(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
    std::error_code error;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(suffix) || !entry.is_regular_file(error)) continue;
        // A flock belongs to the open file, not to the process, so this new descriptor also
        // conflicts with a PartFile alive in this same process.
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A lock still held means a download is running in another process.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

// A rename is a change to the folder, so it is sure to survive a crash only once the folder is
// synced. Failures here are not reported.
void syncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace qf
