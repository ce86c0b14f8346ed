/*
 * Supplies tests with fixture paths, throwaway folders and files, and disks that fail on demand.
 * The classes change the system in their constructors and undo it in their destructors, so nested
 * uses rely on reverse destruction: a disk mounted inside a temporary folder must go before that
 * folder. The file size limit acts on the whole process, every thread included, while the free
 * functions leave what they create for the caller to remove.
 */
#include "support/TestData.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qftest {
namespace fs = std::filesystem;

std::vector<std::string> inheritedEnvironment() {
    std::vector<std::string> out;
    // An unset variable is left out, not passed on as an empty value.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) out.push_back(std::string(name) + "=" + value);
    return out;
}

void makeSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so the terminating zero fits too. A failed assertion returns from this helper
    // only; the calling test goes on.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing does not unlink the path, so the socket file stays behind.
    close(fd);
}

fs::path fakeBlockDevice(const fs::path& sys, const std::string& bus, const std::string& disk, bool removable) {
    const fs::path device = sys / "devices" / bus / disk;
    fs::create_directories(device / (disk + "1"));
    std::ofstream(device / "removable") << (removable ? "1\n" : "0\n");
    std::ofstream(device / (disk + "1") / "partition") << "1\n";
    fs::create_directories(sys / "class/block");
    // The target is relative to the link's own folder: for bus "usb" and disk "sda",
    // class/block/sda1 points to ../../devices/usb/sda/sda1, which stays inside `sys`.
    fs::create_directory_symlink("../../devices/" + bus + "/" + disk + "/" + disk + "1",
                                 sys / "class/block" / (disk + "1"));
    return sys / "class/block";
}

fs::path dataFile(const std::string& relative) { return fs::path(QF_TEST_DATA_DIR) / relative; }

std::optional<fs::path> sharedFile(const std::string& relative) {
    // Without "..": the program keeps the paths it is given absolute and resolved.
    fs::path p = (fs::path(QF_SHARED_DATA_DIR) / relative).lexically_normal();
    std::error_code ec;
    // With the error code overload, a path that can't be examined counts as absent instead of
    // throwing.
    if (!fs::exists(p, ec)) return std::nullopt;
    return p;
}

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        fs::path candidate = fs::temp_directory_path() / ("qftest-" + std::to_string(rd()));
        std::error_code ec;
        // False for a name already taken, so two test programs never share a folder; another
        // number is then drawn.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    // A write past the limit then fails with EFBIG instead of killing the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit moves; the hard one stays, so an unprivileged process can raise it back
    // later.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = oldSoft_;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Restored after the limit, so no write meets the low limit with the old handler in place.
    std::signal(SIGXFSZ, oldHandler_);
}

SmallDisk::SmallDisk(const fs::path& folder, unsigned long bytes, bool readOnly) : folder_(folder) {
    if (::geteuid() != 0) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // Detaches at once even if a file there is still open, where a plain unmount would fail as
    // busy.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace qftest
