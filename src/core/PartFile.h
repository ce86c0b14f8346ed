#pragma once
// A file being downloaded beside its destination: created exclusively under a
// random name in the destination's folder (mode 0600, never following a
// link), held under an exclusive flock while it is written so a cleanup in
// another process leaves it alone, and deleted when the object goes unless
// it was put in place. Putting it in place syncs the file, renames it over
// the destination in one step and syncs the folder, so a reader sees the old
// file or the new one, never part of one, and a failure keeps the old file.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qf {

struct PartFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PartFile {
public:
    // A new file named prefix + random hex + suffix in folder. Throws PartFileError.
    PartFile(const std::filesystem::path& folder, const std::string& prefix, const std::string& suffix);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int fd() const { return fd_; }
    std::uint64_t written() const { return written_; }

    // False when the disk refuses the bytes.
    bool write(std::string_view bytes);

    // fsync, rename over destination, fsync the destination's folder. Throws
    // PartFileError; the destination is untouched then.
    void putInPlace(const std::filesystem::path& destination);

    // Deletes files in folder whose names start with prefix and end with
    // suffix and that no running writer holds. Returns how many went.
    static int removeStale(const std::filesystem::path& folder, const std::string& prefix, const std::string& suffix);

    // Lower-case random hexadecimal of 2 × bytes digits. Throws PartFileError.
    static std::string randomHex(std::size_t bytes);

private:
    std::filesystem::path folder_, path_;
    int folderFd_ = -1, fd_ = -1;
    std::uint64_t written_ = 0;
    bool placed_ = false;
};

// Syncs a folder's entry list (after a rename into it); failures are ignored.
void syncFolder(const std::filesystem::path& folder);

}  // namespace qf
