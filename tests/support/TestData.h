#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qftest {

// A fixture of our own under tests/data/.
std::filesystem::path dataFile(const std::string& relative);

// A real camera file under ../shared/data/, or nullopt when that folder is absent.
std::optional<std::filesystem::path> sharedFile(const std::string& relative);

// A fresh empty folder, removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// While alive, this process may write no file larger than `bytes`: a write
// past it fails half-way, as on a full disk. Unlike a read-only folder it
// holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long oldSoft_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// A real small disk while alive: a tmpfs of `bytes` mounted on `folder`
// (made if missing), read-only when asked, so writes there fail as on a full
// or read-only disk, for root too. Mounting needs root (and a system that
// allows it): mounted() is false otherwise, and the test skips.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, unsigned long bytes, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// One disk with its first partition in a sysfs tree of our own, as the
// volume readers see it: "<sys>/devices/<bus>/<disk>/<disk>1", its medium
// removable or not, linked from "<sys>/class/block". Returns that class/block folder.
std::filesystem::path fakeBlockDevice(const std::filesystem::path& sys, const std::string& bus,
                                      const std::string& disk, bool removable);

// A Unix socket bound at `path` with nothing listening, as a server leaves one.
void makeSocket(const std::filesystem::path& path);

// "NAME=value" for what a program started with an environment of a test's own
// making still needs of this one: PATH, and the sanitizers' settings of a
// sanitized build (without them a child reports the libraries' leaks).
std::vector<std::string> inheritedEnvironment();

}  // namespace qftest

// Skips the current test when the shared camera file is not here.
#define QF_SHARED_FILE_OR_SKIP(var, relative)                                       \
    auto var##_opt = ::qftest::sharedFile(relative);                                \
    if (!var##_opt) GTEST_SKIP() << "shared test data absent: " << (relative);      \
    const std::filesystem::path var = *var##_opt
