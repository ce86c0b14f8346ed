// Listings of the folder browser: reading one folder, the background reads
// with their cache and revision steps, the derived views and the places.
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/AppFolders.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "imaging/PhotoFileTypes.h"
#include "model/browser/FolderBrowserModel.h"
#include "model/library/LibrarySorting.h"

namespace qf {

namespace {

// Reads that finish close together share one revision step. Reads landing at 0, 10 and 35 ms give
// a single signal at about 40 ms; one landing at 50 ms starts a new wait.
constexpr int kRevisionDelayMs = 40;
// A read leaves kQueued through one atomic exchange, either to kRunning by the worker or to
// kDropped by the model, so the two can never both claim it.
enum ReadState { kQueued, kRunning, kDropped };

// One queue serves every browser model in the process.
DispatchQueue& readQueue() {
    static DispatchQueue queue("quillframe.browser", 4);
    return queue;
}

}  // namespace

// Touches no member of the model, so it can run on a queue thread. A folder that cannot be opened
// gives an empty list, and an error part-way keeps the entries found so far.
QList<FolderBrowserModel::Entry> FolderBrowserModel::read(const QString& url) {
    QList<Entry> dirs, photos;
    // Read as bytes, not through QDir: a name that is not UTF-8 keeps its
    // bytes escaped in the text (PathText.h), so the photo listed is the
    // photo that opens. Hidden items are left out; links are listed but never
    // followed as folders.
    const QString prefix = url.endsWith(u'/') ? url : url + u'/';
    std::error_code ec;
    std::filesystem::directory_iterator it(pathOf(url), ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path name = it->path().filename();
        if (name.native().empty() || name.native().front() == '.') continue;
        // Kept apart from ec, so that one item whose kind cannot be read does not end the whole
        // listing.
        std::error_code kindError;
        // symlink_status looks at the link itself, so a link to a folder is no directory here. It
        // falls through to the extension test and is listed only if its name looks like a photo's.
        if (std::filesystem::is_directory(it->symlink_status(kindError))) {
            dirs << Entry{prefix + pathText(name), true};
        } else if (imaging::isPhotoExtension(imaging::lowerExtension(name))) {
            photos << Entry{prefix + pathText(name), false};
        }
    }
    const NameOrder order;
    auto byName = [&](const Entry& a, const Entry& b) {
        // Compares the last path segment only: in "/p/a.jpg" the last slash is at 2, so the text
        // from 3, "a.jpg", is used.
        return order.compare(QStringView(a.url).mid(a.url.lastIndexOf(u'/') + 1),
                             QStringView(b.url).mid(b.url.lastIndexOf(u'/') + 1)) < 0;
    };
    std::stable_sort(dirs.begin(), dirs.end(), byName);
    std::stable_sort(photos.begin(), photos.end(), byName);
    return dirs + photos;
}

// Never waits: a folder not yet cached returns an empty list and starts a read, and the caller
// asks again after revisionChanged. The cache and loading_ have no lock, so call it on the main
// thread only.
QList<FolderBrowserModel::Entry> FolderBrowserModel::entries(const QString& url) {
    if (auto it = cache_.constFind(url); it != cache_.constEnd()) return *it;
    if (loading_.contains(url)) return {};
    const std::uint64_t generation = generation_;
    auto state = std::make_shared<std::atomic<int>>(kQueued);
    loading_.insert(url, {generation, state});
    QPointer<FolderBrowserModel> self(this);
    readQueue().async([self, url, generation, state] {
        int queued = kQueued;
        if (!state->compare_exchange_strong(queued, kRunning)) return;  // dropped while it waited
        QList<Entry> listing = read(url);
        postToMain([self, url, generation, listing = std::move(listing)] {
            if (!self) return;
            // A read begun before refresh() belongs to the forgotten cache.
            if (generation != self->generation_) return;
            // Empty listings are cached too, so an empty or unreadable folder is not read again
            // until refresh().
            self->cache_.insert(url, listing);
            self->loading_.remove(url);
            self->scheduleRefresh();
        });
    });
    return {};
}

// Only reads still waiting can be dropped; one already running fails the exchange, stays in
// loading_ and fills the cache as usual. A dropped folder has no entry left, so entries() can
// queue it afresh.
void FolderBrowserModel::dropQueuedReads(const QSet<QString>& wanted) {
    for (auto it = loading_.begin(); it != loading_.end();) {
        int queued = kQueued;
        if (!wanted.contains(it.key()) && it->state->compare_exchange_strong(queued, kDropped))
            it = loading_.erase(it);
        else
            ++it;
    }
}

QList<FolderBrowserModel::Entry> FolderBrowserModel::photos(const QString& url) {
    QList<Entry> out;
    for (const Entry& e : entries(url))
        if (!e.isDir) out << e;
    return out;
}

std::optional<std::pair<int, int>> FolderBrowserModel::summary(const QString& url) {
    // Called only to start the read if needed. The cache lookup then tells a folder not read yet
    // (nothing) from an empty one (0, 0).
    entries(url);
    const auto it = cache_.constFind(url);
    if (it == cache_.constEnd()) return std::nullopt;
    const int dirs = static_cast<int>(std::count_if(it->begin(), it->end(), [](const Entry& e) { return e.isDir; }));
    // Whatever is not a folder is a photo: 12 entries with 3 folders give (3, 9).
    return std::make_pair(dirs, static_cast<int>(it->size()) - dirs);
}

// Depth first, so the children of an expanded folder follow its row directly. While its listing is
// loading only its own row appears. Links are never marked as folders, so a link cycle cannot make
// this recurse forever.
void FolderBrowserModel::walk(const QString& folder, int depth, QList<std::pair<Entry, int>>& rows) {
    for (const Entry& e : entries(folder)) {
        if (!e.isDir) continue;
        rows.append({e, depth});
        if (expanded_.contains(standardized(e.url))) walk(e.url, depth + 1, rows);
    }
}

QList<std::pair<FolderBrowserModel::Entry, int>> FolderBrowserModel::listRows() {
    QList<std::pair<Entry, int>> rows;
    walk(root_, 0, rows);
    return rows;
}

void FolderBrowserModel::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    QPointer<FolderBrowserModel> self(this);
    QTimer::singleShot(kRevisionDelayMs, this, [self] {
        if (!self) return;
        self->refreshPending_ = false;
        ++self->revision_;
        emit self->revisionChanged();
    });
}

void FolderBrowserModel::refresh() {
    // Reads already running cannot be recalled; the new generation makes their results be ignored.
    // Clearing loading_ below lets the same folder be read anew while the old read finishes.
    ++generation_;
    cache_.clear();
    dropQueuedReads({});  // not worth reading for the forgotten cache
    loading_.clear();
    ++revision_;
    emit revisionChanged();
}

// Waits for the reads, not for their results: those are posted to the main thread and reach the
// cache only once its event loop runs.
void FolderBrowserModel::waitForReads() { readQueue().waitIdle(); }

QList<FolderBrowserModel::Place> FolderBrowserModel::places() const {
    const QString home = pathText(folders::home());
    QList<Place> out{{home, qfTr("Thư mục nhà"), QStringLiteral("house")}};
    // The user's standard folders as the desktop names them (XDG user dirs).
    const std::pair<QStandardPaths::StandardLocation, Place> standard[] = {
        {QStandardPaths::DesktopLocation, {{}, qfTr("Màn hình nền"), QStringLiteral("menubar.dock.rectangle")}},
        {QStandardPaths::DocumentsLocation, {{}, qfTr("Tài liệu"), QStringLiteral("doc")}},
        {QStandardPaths::PicturesLocation, {{}, qfTr("Ảnh"), QStringLiteral("photo")}},
        {QStandardPaths::DownloadLocation, {{}, qfTr("Tải về"), QStringLiteral("arrow.down.circle")}}};
    for (const auto& [location, place] : standard) {
        const QString path = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // Leaves out a standard folder that is unset, missing or the home folder itself, which
        // already has the first row. Both paths are cleaned so that a trailing slash does not hide
        // the match.
        if (path.isEmpty() || path == QDir::cleanPath(home) || !QFileInfo(path).isDir()) continue;
        Place p = place;
        p.url = path;
        out << p;
    }
    for (const platform::Volume& v : platform::mountedVolumes(volumeSources_)) {
        if (v.path == u"/") continue;
        const bool card = v.removable || v.internal == false;
        // A volume without a name shows the last segment of its mount path.
        out << Place{v.path, v.name.isEmpty() ? QFileInfo(v.path).fileName() : v.name,
                     card ? QStringLiteral("sdcard") : QStringLiteral("externaldrive")};
    }
    return out;
}

}  // namespace qf
