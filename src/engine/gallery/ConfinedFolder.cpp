/*
 * Guards file access in two stages. inside() turns a path into one relative to the folder by text
 * alone, and read() walks such a path from the folder's open descriptor, directory by directory,
 * so renaming the folder later does not redirect the walk. read() tests the components again
 * itself and does not rely on inside() having been called. Threads calling read() share the list
 * of held bytes, which heldLock_ protects.
 */
#include "engine/gallery/ConfinedFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "core/UniqueFd.h"

namespace qf::gallery {
namespace fs = std::filesystem;

namespace {

fs::path absoluteNormal(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

bool isPlainComponent(const fs::path& c) {
    const std::string s = c.string();
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos;
}

using Fd = UniqueFd;

}  // namespace

ConfinedFolder::ConfinedFolder(const fs::path& folder) : folder_(absoluteNormal(folder)) {
    fd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

ConfinedFolder::~ConfinedFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<fs::path> ConfinedFolder::inside(const fs::path& file) const {
    // With folder /a/b, the file /a/c/x gives ../c/x and the folder itself gives a single dot; the
    // component check below rejects both.
    fs::path rel = absoluteNormal(file).lexically_relative(folder_);
    if (rel.empty() || rel.filename().empty()) return std::nullopt;
    for (const fs::path& c : rel)
        if (!isPlainComponent(c)) return std::nullopt;
    return rel;
}

std::optional<QByteArray> ConfinedFolder::read(const fs::path& relative, qint64 maxBytes) const {
    if (fd_ < 0) return std::nullopt;
    std::vector<fs::path> parts(relative.begin(), relative.end());
    if (parts.empty()) return std::nullopt;
    for (const fs::path& c : parts)
        if (!isPlainComponent(c)) return std::nullopt;

    Fd dir;
    int at = fd_;
    // The next directory is opened before dir gives up the one it is opened from. fd_ is not put
    // into dir, because later reads start from it again.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(at, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return std::nullopt;
        dir.reset(next);
        at = next;
    }
    // Non-blocking so a FIFO planted under a served name cannot stall the server.
    Fd file(::openat(at, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    // Asking the open descriptor, not the name, ties size and type to the very file that is read
    // below.
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) return std::nullopt;

    auto same = [&](const Held& h) {
        return h.device == st.st_dev && h.inode == st.st_ino && h.size == st.st_size &&
               h.changed.tv_sec == st.st_mtim.tv_sec && h.changed.tv_nsec == st.st_mtim.tv_nsec;
    };
    {
        std::lock_guard lock(heldLock_);
        // Bytes nobody else holds any more are let go.
        std::erase_if(held_, [](const Held& h) { return h.bytes.isDetached(); });
        for (const Held& h : held_)
            if (same(h)) return h.bytes;
    }

    // The lock is not held while reading, so a slow file does not delay other threads; two of them
    // may then both read one file and both store it.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(st.st_size));
    qsizetype got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(file.get(), bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    // A file that shrank while it was read was not read whole.
    if (got != bytes.size()) return std::nullopt;
    std::lock_guard lock(heldLock_);
    held_.push_back(Held{st.st_dev, st.st_ino, st.st_size, st.st_mtim, bytes});
    return bytes;
}

}  // namespace qf::gallery
