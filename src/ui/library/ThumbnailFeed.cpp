#include "ui/library/ThumbnailFeed.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>

#include <cmath>

#include "core/DispatchQueue.h"
#include "engine/source/EditedThumbs.h"
#include "engine/source/Thumbnails.h"
#include "model/library/LibraryModel.h"

namespace qf::ui {

namespace {
// Scaled pixmaps kept: a few screens of the largest cells; the loader's own
// cache keeps the full-size thumbnails behind them.
constexpr int kPixmapBudgetKB = 64 * 1024;
// Quick scales waiting for their smooth ones: a few screens.
constexpr int kRoughBudgetKB = 16 * 1024;
}  // namespace

ThumbnailFeed::ThumbnailFeed(LibraryModel& library, Thumbnails* loader, QObject* parent)
    : ThumbnailFeed(loader, parent) {
    library_ = &library;
}

ThumbnailFeed::ThumbnailFeed(Thumbnails* loader, QObject* parent)
    : QObject(parent), library_(nullptr), loader_(loader ? *loader : Thumbnails::shared()) {
    pixmaps_.setMaxCost(kPixmapBudgetKB);
    roughs_.setMaxCost(kRoughBudgetKB);
}

int ThumbnailFeed::versionOf(const QString& path) const { return library_ ? library_->thumbVersion(path) : 0; }

QString ThumbnailFeed::keyOf(const QString& path, int version, QSize box) {
    return path + QLatin1Char('\n') + QString::number(version) + QLatin1Char('\n') + QString::number(box.width()) +
           QLatin1Char('x') + QString::number(box.height());
}

ThumbnailFeed::Thumb ThumbnailFeed::thumbnail(const QString& path, QSize box, qreal pixelRatio) {
    // An edited photo whose edited thumbnail is still being made (just after
    // a start, a folder opened, settings pasted) waits for it: the file's own
    // thumbnail, scaled or not, would show it unedited meanwhile.
    if (library_ && library_->edited().contains(path) && library_->editedThumbs()->rendering(path) &&
        library_->editedThumbnail(path).isNull())
        return {State::loading, {}};
    const int version = versionOf(path);
    const QString key = keyOf(path, version, box);
    if (const QPixmap* hit = pixmaps_.object(key)) return {State::ready, *hit};
    if (const QPixmap* rough = roughs_.object(key)) return {State::ready, *rough};

    // The edited thumbnail first, then the loader's cache; both answer at once.
    QImage source = library_ ? library_->editedThumbnail(path) : QImage();
    if (source.isNull()) source = loader_.cached(path).value_or(QImage());
    if (source.isNull()) {
        if (failed_.value(path, -1) == version) return {State::failed, {}};
        request(path, version);
        return {State::loading, {}};
    }
    // A quick scale for this frame; the smooth one is made off the main
    // thread and takes its place when it lands.
    QPixmap rough = toPixmap(fitted(source, box, pixelRatio, Qt::FastTransformation), pixelRatio);
    roughs_.insert(key, new QPixmap(rough), costOf(rough));
    smooth(key, path, source, box, pixelRatio);
    return {State::ready, rough};
}

QImage ThumbnailFeed::fitted(const QImage& source, QSize box, qreal pixelRatio, Qt::TransformationMode mode) {
    QImage fitted = source.scaled(box, Qt::KeepAspectRatio, mode);
    // A picture that fills the box takes the box's rounded corners now, once,
    // so painting needs no clip path: only the four corner squares are
    // touched, through a mask of one rounded corner.
    if (box.width() - fitted.width() < 2 && box.height() - fitted.height() < 2) {
        fitted.convertTo(QImage::Format_ARGB32_Premultiplied);
        const qreal r = 4 * pixelRatio;
        const int side = int(std::ceil(r));
        QImage corner(side, side, QImage::Format_ARGB32_Premultiplied);
        corner.fill(Qt::transparent);
        {
            QPainter c(&corner);
            c.setRenderHint(QPainter::Antialiasing);
            c.setPen(Qt::NoPen);
            c.setBrush(Qt::black);
            c.drawRoundedRect(QRectF(0, 0, 2 * side + 2, 2 * side + 2), r, r);
        }
        QPainter p(&fitted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const int w = fitted.width(), h = fitted.height();
        p.drawImage(0, 0, corner);
        p.drawImage(w - side, 0, corner.mirrored(true, false));
        p.drawImage(0, h - side, corner.mirrored(false, true));
        p.drawImage(w - side, h - side, corner.mirrored(true, true));
    }
    return fitted;
}

QPixmap ThumbnailFeed::toPixmap(QImage image, qreal pixelRatio) {
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

int ThumbnailFeed::costOf(const QPixmap& pixmap) { return std::max(1, int(pixmap.width() * pixmap.height() * 4 / 1024)); }

void ThumbnailFeed::smooth(const QString& key, const QString& path, const QImage& source, QSize box,
                           qreal pixelRatio) {
    if (scaling_.contains(key)) return;
    scaling_.insert(key);
    static DispatchQueue queue("quillframe.thumbscale", 2);
    QPointer<ThumbnailFeed> self(this);
    queue.async([self, key, path, source, box, pixelRatio] {
        QImage image = fitted(source, box, pixelRatio, Qt::SmoothTransformation);
        postToMain([self, key, path, image = std::move(image), pixelRatio]() mutable {
            if (!self) return;
            self->scaling_.remove(key);
            self->roughs_.remove(key);
            QPixmap pixmap = toPixmap(std::move(image), pixelRatio);
            self->pixmaps_.insert(key, new QPixmap(pixmap), costOf(pixmap));
            emit self->arrived(path);
        });
    });
}

void ThumbnailFeed::request(const QString& path, int version) {
    auto it = pending_.find(path);
    if (it != pending_.end()) {
        if (it->version == version) return;
        it->cancelled->store(true);
        pending_.erase(it);
    }
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    pending_.insert(path, {version, cancelled});
    QPointer<ThumbnailFeed> self(this);
    loader_.load(
        path,
        [self, path, version, cancelled](const QImage& image) {
            // Back on the main thread; dropped when the feed is gone or the load was given up.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [self, path, version, cancelled, image] {
                    if (self && !cancelled->load()) self->landed(path, version, image);
                },
                Qt::QueuedConnection);
        },
        [cancelled] { return cancelled->load(); });
}

void ThumbnailFeed::landed(const QString& path, int version, const QImage& image) {
    auto it = pending_.find(path);
    if (it != pending_.end() && it->version == version) pending_.erase(it);
    // An answer for a version the photo no longer has never reaches a cell.
    if (versionOf(path) != version) return;
    if (image.isNull()) failed_.insert(path, version);
    else failed_.remove(path);
    emit arrived(path);
}

void ThumbnailFeed::setInView(const QSet<QString>& paths) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (paths.contains(it.key())) {
            ++it;
            continue;
        }
        it->cancelled->store(true);
        it = pending_.erase(it);
    }
}

}  // namespace qf::ui
