#pragma once
// A folder from which files are read only if they really lie inside it: the
// path is checked lexically ("..", absolute paths) and then opened one
// component at a time without following any symbolic link, so neither a
// crafted name nor a link planted in the folder reaches a file elsewhere.
#include <QByteArray>

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace qf::gallery {

class ConfinedFolder {
public:
    // Opens the folder; when it cannot be opened every read fails.
    explicit ConfinedFolder(const std::filesystem::path& folder);
    ~ConfinedFolder();
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // The path of file relative to the folder, judged on the text alone
    // (relative paths against the working directory); nullopt when it names
    // the folder itself or anything outside it.
    std::optional<std::filesystem::path> inside(const std::filesystem::path& file) const;

    // The whole regular file at relative (as given by inside()), or nullopt
    // when it is missing, not a regular file, reached through a link, or
    // larger than maxBytes. While an earlier result for the same unchanged
    // file is still held somewhere, its bytes are shared instead of read
    // again, so many clients fetching one large file hold one copy.
    // Safe to call from several threads.
    std::optional<QByteArray> read(const std::filesystem::path& relative, qint64 maxBytes) const;

private:
    // One file as read: its identity and change time, and its bytes.
    struct Held {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec changed;
        QByteArray bytes;
    };

    std::filesystem::path folder_;
    int fd_ = -1;
    mutable std::mutex heldLock_;
    mutable std::vector<Held> held_;
};

}  // namespace qf::gallery
