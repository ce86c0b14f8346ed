/*
 * Turns a list of photo files into a running share and ends it again. prepareShare() takes each
 * photo through naming, export, thumbnail and the photoDone report, then starts a server over
 * those that succeeded. Its early returns release the folder but leave the files, while endShare()
 * stops the server first and then deletes them.
 */
#include "engine/gallery/GalleryShare.h"

#include <system_error>

#include "core/Localization.h"
#include "engine/gallery/GalleryStaging.h"
#include "engine/gallery/UprightJpeg.h"

namespace qf::gallery {
namespace fs = std::filesystem;

QString pageAddress(const QString& host, std::uint16_t port) {
    return QStringLiteral("http://") + host + u':' + QString::number(port) + u'/';
}

QString noPortMessage() { return qfTr("Không mở được cổng chia sẻ trên máy này."); }

QString noNetworkMessage() { return qfTr("Máy chưa kết nối Wi-Fi hoặc mạng nội bộ nên chưa chia sẻ được."); }

namespace {

// A job without a cancel flag never counts as cancelled.
bool cancelled(const ShareJob& job) { return job.cancel && job.cancel->isCancelled(); }

// A missing exporter, a false return and an exception of any type all count as one failed photo,
// so the loop can go on to the next.
bool exported(const ShareJob& job, const fs::path& photo, const fs::path& out) {
    if (!job.exportPhoto) return false;
    try {
        return job.exportPhoto(photo, out);
    } catch (...) {
        return false;
    }
}

}  // namespace

ShareOutcome prepareShare(const ShareJob& job) {
    ServedNames names;
    std::vector<GalleryServer::Photo> photos;
    for (const fs::path& target : job.targets) {
        if (cancelled(job)) break;
        // The name is used up even when the photo fails.
        const QString name = names.take(QString::fromStdString(target.filename().string()));
        // Served names end in .jpg, so a full file cannot collide with the subfolder "t", which
        // must already exist.
        const fs::path full = job.folder / name.toStdString();
        const fs::path thumb = job.folder / "t" / name.toStdString();
        // A failed thumbnail leaves the full file in the folder, unserved.
        const bool ok = exported(job, target, full) && writeUprightJpeg(full, thumb, thumbLongEdge, thumbQuality);
        if (ok) photos.push_back({name, full, thumb});
        if (job.photoDone) job.photoDone(target, ok);
    }

    ShareOutcome outcome;
    // Cancelling wins over finished photos: a flag set during the last one still means no server
    // is started.
    if (cancelled(job) || photos.empty()) {
        outcome.state = cancelled(job) ? ShareOutcome::State::cancelled : ShareOutcome::State::nothingShared;
        endShareFolder(job.folder, false);
        return outcome;
    }
    auto server = std::make_shared<GalleryServer>(job.title, photos, job.folder, job.limits);
    std::uint16_t port = 0;
    try {
        port = server->start();
    } catch (const std::system_error&) {
        outcome.state = ShareOutcome::State::noPort;
        endShareFolder(job.folder, false);
        return outcome;
    }
    GalleryShare share;
    share.server = std::move(server);
    share.address = pageAddress(job.host, port);
    share.qr = GalleryServer::qrCode(share.address, qrSize);
    share.count = static_cast<int>(photos.size());
    share.folder = job.folder;
    outcome.state = ShareOutcome::State::sharing;
    // Built after address and count are filled in, and before share is moved into the outcome.
    outcome.logLine = sharingLine(share);
    outcome.share = std::move(share);
    return outcome;
}

QString sharingLine(const GalleryShare& share) {
    return fill(qfTr("Đang chia sẻ %n ảnh tại %@", nullptr, share.count), {share.address});
}

QString stoppedLine(const GalleryShare& share) { return qfTr("Đã dừng chia sẻ %n ảnh.", nullptr, share.count); }

void endShare(const GalleryShare& share) {
    if (share.server) share.server->stop();
    endShareFolder(share.folder, true);
}

}  // namespace qf::gallery
