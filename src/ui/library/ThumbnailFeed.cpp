#include "ui/library/ThumbnailFeed.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>

#include "engine/source/Thumbnails.h"
#include "model/library/LibraryModel.h"

namespace qf::ui {

namespace {
// Scaled pixmaps kept: a few screens of the largest cells; the loader's own
// cache keeps the full-size thumbnails behind them.
constexpr int kPixmapBudgetKB = 64 * 1024;
}  // namespace

ThumbnailFeed::ThumbnailFeed(LibraryModel& library, Thumbnails* loader, QObject* parent)
    : QObject(parent), library_(library), loader_(loader ? *loader : Thumbnails::shared()) {
    pixmaps_.setMaxCost(kPixmapBudgetKB);
}

QString ThumbnailFeed::keyOf(const QString& path, int version, QSize box) {
    return path + QLatin1Char('\n') + QString::number(version) + QLatin1Char('\n') + QString::number(box.width()) +
           QLatin1Char('x') + QString::number(box.height());
}

ThumbnailFeed::Thumb ThumbnailFeed::thumbnail(const QString& path, QSize box, qreal pixelRatio) {
    const int version = library_.thumbVersion(path);
    const QString key = keyOf(path, version, box);
    if (const QPixmap* hit = pixmaps_.object(key)) return {State::ready, *hit};

    // The edited thumbnail first, then the loader's cache; both answer at once.
    QImage source = library_.editedThumbnail(path);
    if (source.isNull()) source = loader_.cached(path).value_or(QImage());
    if (source.isNull()) {
        if (failed_.value(path, -1) == version) return {State::failed, {}};
        request(path, version);
        return {State::loading, {}};
    }
    QImage fitted = source.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A picture that fills the box takes the box's rounded corners now, once,
    // so painting needs no clip path.
    if (box.width() - fitted.width() < 2 && box.height() - fitted.height() < 2) {
        QImage rounded(fitted.size(), QImage::Format_ARGB32_Premultiplied);
        rounded.fill(Qt::transparent);
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(fitted));
        const qreal r = 4 * pixelRatio;
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(fitted.size())), r, r);
        p.end();
        fitted = std::move(rounded);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(fitted));
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmaps_.insert(key, new QPixmap(pixmap), std::max(1, int(pixmap.width() * pixmap.height() * 4 / 1024)));
    return {State::ready, pixmap};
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
    if (library_.thumbVersion(path) != version) return;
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
