/*
 * Creates, tracks and deletes the folders photos are staged in, and picks the names they are
 * served under. newShareFolder() clears leftovers, makes a folder and registers it in a
 * process-wide set; endShareFolder() takes it out again. Both hold one mutex throughout, so a
 * clean-up in this process cannot hit a folder that is made but not yet registered.
 */
#include "engine/gallery/GalleryStaging.h"

#include <QUuid>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AppFolders.h"

namespace qf::gallery {
namespace fs = std::filesystem;

namespace {

std::mutex runningMutex;
// Hold runningMutex while using the set; it has no lock of its own.
std::set<fs::path>& runningFolders() {
    static std::set<fs::path> folders;
    return folders;
}

// dir as a real folder of ours with mode 0700: a link or file in its place is
// removed first (the link itself, never what it points at).
bool ensurePrivateDir(const fs::path& dir) {
    struct stat st {};
    // lstat() describes a link itself, so a link to a folder fails S_ISDIR and reaches unlink().
    if (::lstat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            return (st.st_mode & 0777) == 0700 || ::chmod(dir.c_str(), 0700) == 0;
        if (S_ISDIR(st.st_mode)) return false;  // someone else's folder: leave it alone
        if (::unlink(dir.c_str()) != 0) return false;
    }
    return ::mkdir(dir.c_str(), 0700) == 0;
}

}  // namespace

fs::path makePrivateFolder(const fs::path& parent, const std::string& prefix) {
    // mkdtemp() replaces the six X characters in place, so it needs a writable buffer, which then
    // holds the real path.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return fs::path(pattern);
}

fs::path stagingRoot() { return folders::caches() / "Share"; }

fs::path newShareFolder() {
    const fs::path root = stagingRoot();
    std::lock_guard lock(runningMutex);
    if (!ensurePrivateDir(root)) return {};
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (runningFolders().count(it->path())) continue;
        // Kept apart from ec, so that one folder that cannot be removed does not end the scan.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);  // never follows links
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path folder =
            root / QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        if (::mkdir(folder.c_str(), 0700) != 0) {
            // Only a name clash is worth another UUID; other errors would recur.
            if (errno == EEXIST) continue;
            return {};
        }
        if (::mkdir((folder / "t").c_str(), 0700) != 0) {
            fs::remove_all(folder, ec);
            return {};
        }
        runningFolders().insert(folder);
        return folder;
    }
    return {};
}

void endShareFolder(const fs::path& folder, bool removeFiles) {
    if (folder.empty()) return;
    std::lock_guard lock(runningMutex);
    runningFolders().erase(folder);
    if (removeFiles) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

QString withoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString ServedNames::take(const QString& fileName) {
    const QString stem = withoutExtension(fileName);
    QString name = stem + QStringLiteral(".jpg");
    // IMG.CR3, IMG.NEF and IMG.png become IMG.jpg, IMG-2.jpg and IMG-3.jpg. The set holds
    // normalized forms, while the caller gets the original spelling.
    for (int n = 2; taken_.contains(name.normalized(QString::NormalizationForm_C)); ++n)
        name = stem + u'-' + QString::number(n) + QStringLiteral(".jpg");
    taken_.insert(name.normalized(QString::NormalizationForm_C));
    return name;
}

}  // namespace qf::gallery
