#pragma once
// An advisory lock (flock) on "<file>.lock", held for as long as the object
// lives, so that processes sharing an application file take turns in their
// read-merge-write. Blocks until the lock is free. When the lock file cannot
// be made (a read-only folder) the object holds nothing and the caller goes
// on: its write would fail there anyway.
#include <filesystem>

namespace qf {

class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace qf
