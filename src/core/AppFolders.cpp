/*
 * Works out where the program's data, cache and config folders are, and makes, opens and empties
 * them without following links below the bases. ownPath() first splits a path, purely as text,
 * into a base and the parts under it. openOwnFolder() then walks those parts one descriptor at a
 * time, and makeFolder() and removeOwnFile() build on it, using plain path calls for a folder
 * outside. The environment is read again on each call; nothing is cached here.
 */
#include "core/AppFolders.h"

#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"

namespace qf::folders {
namespace fs = std::filesystem;

namespace {

constexpr const char* kOwnName = "Quillframe";

fs::path xdgBase(const char* variable, const char* fallbackUnderHome) {
    const char* v = std::getenv(variable);
    // The XDG rules ignore a relative value, so it counts as unset, just like an empty one.
    if (v && *v == '/') return fs::path(v);
    return home() / fallbackUnderHome;
}

// The bases the program's own folders stand in.
std::array<fs::path, 3> bases() {
    return {xdgBase("XDG_DATA_HOME", ".local/share"), xdgBase("XDG_CACHE_HOME", ".cache"),
            xdgBase("XDG_CONFIG_HOME", ".config")};
}

// The parts of `folder` below a base, Quillframe/ first; empty when it is
// not one of the program's own folders. Lexical: "." and ".." are resolved
// in the path as written, never through the disk.
struct OwnPath {
    fs::path base;
    std::vector<fs::path> parts;
};
std::optional<OwnPath> ownPath(const fs::path& folder) {
    std::error_code ec;
    // With the base /home/u/.local/share, /home/u/.local/share/Quillframe/Models/../Autosave gives
    // the parts Quillframe and Autosave.
    const fs::path whole = fs::absolute(folder, ec).lexically_normal();
    if (ec) return std::nullopt;
    for (const fs::path& base : bases()) {
        const fs::path normalBase = base.lexically_normal();
        const fs::path relative = whole.lexically_relative(normalBase);
        if (relative.empty() || *relative.begin() != kOwnName) continue;
        OwnPath own{normalBase, {}};
        // A trailing separator gives an empty last part, which names no folder to open.
        for (const fs::path& part : relative)
            if (!part.empty() && part != ".") own.parts.push_back(part);
        if (std::find(own.parts.begin(), own.parts.end(), fs::path("..")) != own.parts.end()) continue;
        return own;
    }
    return std::nullopt;
}

fs::path ensured(fs::path p) {
    makeFolder(p);  // a failure shows when a file there is written
    return p;
}

}  // namespace

fs::path home() {
    const char* h = std::getenv("HOME");
    if (h && *h) return fs::path(h);
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString());
}

fs::path appData() { return ensured(xdgBase("XDG_DATA_HOME", ".local/share") / kOwnName); }

fs::path appDataSub(const char* name) { return ensured(appData() / name); }

fs::path caches() { return ensured(xdgBase("XDG_CACHE_HOME", ".cache") / kOwnName); }

fs::path pictures() {
    QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!p.isEmpty()) return fs::path(p.toStdString());
    return home() / "Pictures";
}

std::optional<int> openOwnFolder(const fs::path& folder, bool make) {
    const std::optional<OwnPath> own = ownPath(folder);
    if (!own) return std::nullopt;
    if (make) {
        std::error_code ec;
        fs::create_directories(own->base, ec);  // the user's base: its links are theirs
    }
    int fd = ::open(own->base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const fs::path& part : own->parts) {
        // The base or the part before could not be opened: errno still holds that failure and -1
        // is returned.
        if (fd < 0) break;
        // A part that already exists is no failure here; openFolderInside() decides whether it is
        // a real folder or a link.
        if (make && ::mkdirat(fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
            const int code = errno;
            ::close(fd);
            errno = code;
            return -1;
        }
        const int next = openFolderInside(fd, part.c_str());
        // close() may change errno, which the caller reads when the result is -1.
        const int code = errno;
        ::close(fd);
        errno = code;
        fd = next;
    }
    return fd;
}

bool makeFolder(const fs::path& folder) {
    // This tests whether the folder is the program's own, not whether it opened. A -1 must end
    // here: create_directories() below would follow the very link that was refused.
    if (const std::optional<int> fd = openOwnFolder(folder, true)) {
        if (*fd < 0) return false;
        ::close(*fd);
        return true;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        errno = ec.value();
        return false;
    }
    return true;
}

void removeOwnFile(const fs::path& file) {
    // Not made when missing: removing a file should leave no new folders behind.
    const std::optional<int> folder = openOwnFolder(file.parent_path(), false);
    if (!folder) {
        std::error_code ec;
        fs::remove(file, ec);
        return;
    }
    // No second try by path, since that could reach through a link.
    if (*folder < 0) return;
    ::unlinkat(*folder, file.filename().c_str(), 0);
    ::close(*folder);
}

}  // namespace qf::folders
