#include "engine/export/OutputNames.h"

#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/PathText.h"
#include "core/PlaceholderFile.h"
#include "core/PrintableText.h"
#include "core/TextTrim.h"
#include "engine/gallery/GalleryStaging.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

bool isForbiddenInName(QChar c) {
    switch (c.unicode()) {
    case u'/': case u':': case u'\\': case u'?': case u'*': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return false;
    }
}

// More candidates than any folder holds: a folder that refuses them all is
// refusing new files, not full of them.
constexpr long long maxCandidates = 1'000'000;

// The placeholders still waiting for their output, by path, with their records.
std::mutex g_waitingMutex;
std::map<fs::path, int> g_waiting;

// Ends the wait of a placeholder: its record (-1 when it has none).
int endWaiting(const fs::path& reserved) {
    std::lock_guard lock(g_waitingMutex);
    const auto found = g_waiting.find(reserved);
    if (found == g_waiting.end()) return -1;
    const int record = found->second;
    unpinWriteTarget(reserved);
    g_waiting.erase(found);
    return record;
}

void forgetWaiting(const fs::path& reserved) { forgetPlaceholder(endWaiting(reserved)); }

}  // namespace

QString cleanFileName(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isControlOrBidi(c.unicode()) || isLineSeparator(c.unicode())) continue;
        out += isForbiddenInName(c) ? QChar(u'-') : c;
    }
    return out;
}

QString photoBaseName(const fs::path& photo) {
    // Through the name's bytes: one that is not UTF-8 keeps them in the output's name.
    return gallery::withoutExtension(pathText(photo.filename()));
}

QString editedFileName(const fs::path& photo, const QString& extension) {
    return fittedName(photoBaseName(photo), QStringLiteral("-chinh.") + extension);
}

QString expandNaming(const QString& naming, const fs::path& photo, long long number,
                     const std::optional<QDateTime>& date, const QString& project) {
    const QString base = photoBaseName(photo);
    QString name = naming.isEmpty() ? QStringLiteral("{ten}") : naming;
    name.replace(QStringLiteral("{ten}"), base);
    name.replace(QStringLiteral("{so}"), QString::asprintf("%03lld", number));
    name.replace(QStringLiteral("{ngay}"),
                 date ? date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : QString());
    name.replace(QStringLiteral("{du-an}"), project);
    name = trimSpacesAndTabs(cleanFileName(name));
    return name.isEmpty() ? base : name;
}

fs::path recipeFolder(const fs::path& destination, const QString& subfolder) {
    if (trimSpacesAndTabs(subfolder).isEmpty()) return destination;
    fs::path folder = destination;
    for (const QString& typed : subfolder.split(u'/')) {
        // Checked once cleaned: ".<NUL>." is ".." by then.
        const QString part = cleanFileName(typed);
        if (part.isEmpty() || part == u"." || part == u"..") continue;
        folder /= pathOf(part);
    }
    return folder;
}

std::optional<fs::path> reserveOutputFile(const fs::path& folder, const QString& base, const QString& extension) {
    // Every step in the folder opened now (for a pinned folder, the one the
    // batch began with): a link put at its path meanwhile leads nowhere.
    const int dir = openOutputFolder(folder);
    if (dir < 0) return std::nullopt;
    auto closed = [dir](std::optional<fs::path> result) {
        const int code = errno;
        ::close(dir);
        errno = code;
        return result;
    };
    for (long long n = 1; n <= maxCandidates; ++n) {
        // A base too long for a name with its number and extension (a long
        // photo name run through a naming template) is shortened, they are not.
        const QString name = fittedName(base, (n == 1 ? QString() : u'-' + QString::number(n)) + u'.' + extension);
        const fs::path fileName = pathOf(name);
        const fs::path candidate = folder / fileName;
        const int fd = ::openat(dir, fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            forgetWaiting(candidate);  // an earlier one of that name, removed since
            // The output may replace the empty file and nothing else: not a
            // link put in its place while the photo renders. (A pin left on
            // the name from before is stale: the file was only just made.)
            unpinWriteTarget(candidate);
            pinWriteTarget(candidate, dir);
            std::lock_guard lock(g_waitingMutex);
            g_waiting[candidate] = recordPlaceholder(candidate, dir);
            return closed(candidate);
        }
        if (errno != EEXIST) return closed(std::nullopt);
    }
    return closed(std::nullopt);
}

void keepOutputFile(const fs::path& reserved) {
    // The output may have gone to a folder made anew at the reserved file's
    // path while the folder it was reserved in moved away: the empty file
    // left there received nothing and goes. One the output was renamed over
    // is another file by now and stays.
    removePlaceholder(endWaiting(reserved));
}

void releaseOutputFile(const fs::path& reserved) {
    // Through the folder it was made in, wherever that folder has gone.
    if (const int record = endWaiting(reserved); record >= 0) return removePlaceholder(record);
    std::error_code ec;
    // Only an empty placeholder goes: an output written over it stays.
    if (fs::is_regular_file(fs::symlink_status(reserved, ec)) && fs::file_size(reserved, ec) == 0 && !ec)
        fs::remove(reserved, ec);
}

}  // namespace qf
