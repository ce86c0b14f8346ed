#include "model/tether/TetherModel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <filesystem>

#include "core/AppFolders.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "imaging/PhotoFileTypes.h"
#include "model/library/LibraryModel.h"
#include "platform/FolderWatcher.h"
#include "platform/camera/CameraLink.h"

namespace qf {

namespace {

constexpr int kLookIntervalMs = 400;
constexpr int kQuietLooks = 41;  // ≈ 16 s without growth

bool isTetherPhoto(const QString& name) {
    return !name.startsWith(u'.') && imaging::isPhotoFile(name.toStdString());
}

// The size of the plain file at `file`; 0 for anything else. A link is never
// followed: one in the watched folder may point anywhere on the disk, and a
// photo taken through it would be shown and edited as if it had been shot.
// The importer skips links for the same reason.
qint64 plainFileSize(const QString& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = pathOf(file);
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || ec) return 0;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : qint64(size);
}

}  // namespace

TetherModel::TetherModel(LibraryModel& library, QObject* parent)
    : QObject(parent),
      library_(library),
      self_(this),
      folder_(defaultFolder()),
      status_(qfTr("Chưa bật")),
      workQueue_(std::make_unique<DispatchQueue>("quillframe.tether")) {
    lookTimer_.setInterval(kLookIntervalMs);
    connect(&lookTimer_, &QTimer::timeout, this, [this] {
        const QStringList files = pending_.keys();
        for (const QString& file : files) look(file);
        if (pending_.isEmpty()) lookTimer_.stop();
    });
}

TetherModel::~TetherModel() {
    stop();
    workQueue_.reset();  // waits for the queued jobs; their results find no model
}

QString TetherModel::defaultFolder() {
    const QString day = QLocale::system().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    return QDir(QString::fromStdString(folders::pictures().string())).filePath(QStringLiteral("Quillframe/") + day);
}

QStringList TetherModel::images(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::NoSort))
        if (isTetherPhoto(name)) out << dir.filePath(name);
    return out;
}

void TetherModel::setSource(TetherSource source) { assign(source_, source); }
void TetherModel::setFolder(const QString& folder) { assign(folder_, folder); }
void TetherModel::setArrivalEdit(ArrivalEdit edit) { assign(arrivalEdit_, edit); }
void TetherModel::setArrivalStyle(PhotoStyle style) { assign(arrivalStyle_, style); }
void TetherModel::setCheckArrivals(bool on) { assign(checkArrivals_, on); }

void TetherModel::setError(const QString& text) {
    assign(lastError_, std::optional<QString>(text));
    setStatus(text);
}

void TetherModel::start() {
    if (active_) return;
    QDir().mkpath(folder_);  // an error shows when the folder is opened
    assign(active_, true);
    assign(received_, std::int64_t{0});
    assign(lastError_, std::optional<QString>());
    assign(lastWarning_, std::optional<QString>());
    assign(warnings_, std::int64_t{0});
    recent_.clear();
    sessionStart_ = QDateTime::currentDateTime();
    downloadedItems_.clear();
    library_.open(folder_);
    library_.setShowGrid(false);
    const QStringList present = images(folder_);
    known_ = QSet<QString>(present.begin(), present.end());
    pending_.clear();
    handedOn_.clear();
    if (source_ == TetherSource::folder)
        startWatching();
    else
        startUSB();
}

void TetherModel::stop() {
    if (watcher_) {
        watcher_->stop();
        delete watcher_;
        watcher_ = nullptr;
    }
    pending_.clear();
    lookTimer_.stop();
    if (link_) {
        link_->stop();  // closes the camera's session, waits for the camera thread
        link_.reset();
    }
    assign(cameraName_, std::optional<QString>());
    assign(canShoot_, false);
    assign(active_, false);
    setStatus(qfTr("Đã tắt"));
}

void TetherModel::waitForJobs() { workQueue_->waitIdle(); }

void TetherModel::chooseFolder() {
    if (!chooser_) return;
    const QString message = source_ == TetherSource::folder
                                ? qfTr("Thư mục EOS Utility (hoặc Wi-Fi/FTP) đang lưu ảnh vào")
                                : qfTr("Thư mục lưu ảnh chụp từ máy ảnh");
    if (auto chosen = chooser_(message, folder_)) setFolder(*chosen);
}

void TetherModel::applyHarnessOverride() {
    const QString dir = qEnvironmentVariable("QUILLFRAME_TETHER_DIR");
    if (dir.isEmpty()) return;
    setSource(TetherSource::folder);
    setFolder(dir);
    setArrivalStyle(PhotoStyle::bright);
    start();
}

// ---- Watched folder ---------------------------------------------------------

void TetherModel::startWatching() {
    auto* watcher = new platform::FolderWatcher(this);
    if (!QFileInfo(folder_).isDir() || !watcher->start(folder_)) {
        delete watcher;
        setError(fill(qfTr("Không mở được thư mục %@"), {folder_}));
        return;
    }
    watcher_ = watcher;
    connect(watcher, &platform::FolderWatcher::fileComplete, this, &TetherModel::fileComplete);
    connect(watcher, &platform::FolderWatcher::fileWriting, this, &TetherModel::fileWriting);
    connect(watcher, &platform::FolderWatcher::rescan, this, &TetherModel::scanFolder);
    connect(watcher, &platform::FolderWatcher::folderGone, this, &TetherModel::folderGone);
    setStatus(fill(qfTr("Đang theo dõi %@ – ảnh mới sẽ tự hiện"), {QFileInfo(folder_).fileName()}));
    // Files that landed between listing and watching.
    scanFolder();
}

void TetherModel::scanFolder() {
    QStringList fresh;
    for (const QString& file : images(folder_))
        if (!known_.contains(file)) fresh << file;
    std::sort(fresh.begin(), fresh.end());
    for (const QString& file : fresh) {
        known_.insert(file);
        pending_.insert(file, Pending{});
        look(file);
    }
    if (!pending_.isEmpty() && !lookTimer_.isActive()) lookTimer_.start();
}

void TetherModel::fileWriting(const QString& name) {
    if (!isTetherPhoto(name)) return;
    const QString file = QDir(folder_).filePath(name);
    if (known_.contains(file) && !pending_.contains(file)) return;  // there at start, or taken already
    known_.insert(file);
    pending_[file].writing = true;
    if (!lookTimer_.isActive()) lookTimer_.start();
}

void TetherModel::fileComplete(const QString& name) {
    if (!isTetherPhoto(name)) return;
    const QString file = QDir(folder_).filePath(name);
    if (known_.contains(file) && !pending_.contains(file)) return;
    known_.insert(file);
    if (plainFileSize(file) > 0) {
        handOn(file);
        return;
    }
    // Closed empty: it may still be filled; the looks decide.
    Pending& p = pending_[file];
    p.writing = false;
    if (!lookTimer_.isActive()) lookTimer_.start();
}

// One look at a file that is not known to be complete yet.
void TetherModel::look(const QString& file) {
    auto it = pending_.find(file);
    if (it == pending_.end()) return;
    const qint64 size = plainFileSize(file);
    Pending& p = *it;
    if (size > p.lastSize && size > 0) {
        p.lastSize = size;
        p.quietLooks = 0;
        return;
    }
    ++p.quietLooks;
    if (size <= 0) {
        // Empty or gone: never handed on. Forgotten after the quiet looks, so
        // a later write of the same name is taken up again.
        p.lastSize = 0;
        if (p.quietLooks >= kQuietLooks) {
            pending_.erase(it);
            known_.remove(file);
        }
        return;
    }
    if (size < p.lastSize) {
        p.lastSize = size;  // rewritten from the start
        p.quietLooks = 0;
        return;
    }
    // Same non-zero size twice: complete, unless its writer still holds it.
    if (!p.writing || p.quietLooks >= kQuietLooks) handOn(file);
}

void TetherModel::handOn(const QString& file) {
    pending_.remove(file);
    if (handedOn_.contains(file)) return;
    handedOn_.insert(file);
    arrived(file);
}

void TetherModel::folderGone() {
    if (watcher_) {
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    pending_.clear();
    setError(fill(qfTr("Không mở được thư mục %@"), {folder_}));
}

}  // namespace qf
