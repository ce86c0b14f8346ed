#include "engine/source/Thumbnails.h"

#include <QPainter>

#include <algorithm>
#include <new>

#include "core/PathText.h"
#include "imaging/codec/Thumbnail.h"

namespace qf {

Thumbnails& Thumbnails::shared() {
    static Thumbnails instance;
    return instance;
}

Thumbnails::Thumbnails(Reader reader)
    : reader_(reader ? std::move(reader) : Reader(&Thumbnails::read)), queue_("quillframe.thumbs", concurrentReads) {}

void Thumbnails::load(const QString& path, Done done, Cancelled cancelled) {
    if (auto hit = cache_.object(path)) {
        if (done) done(*hit);
        return;
    }
    {
        std::lock_guard lock(inFlightMutex_);
        auto it = inFlight_.find(path);
        const bool joined = it != inFlight_.end();
        inFlight_[path].push_back({std::move(done), std::move(cancelled)});
        if (joined) return;
    }
    queue_.async([this, path] {
        {
            // Drop the waiters that gave up; with none left the file is not read.
            std::lock_guard lock(inFlightMutex_);
            auto it = inFlight_.find(path);
            if (it == inFlight_.end()) return;
            std::erase_if(*it, [](const Waiter& w) { return w.cancelled && w.cancelled(); });
            if (it->empty()) {
                inFlight_.erase(it);
                return;
            }
        }
        QImage thumbnail = cache_.object(path).value_or(QImage());
        if (thumbnail.isNull()) {
            // Every waiter hears back, whatever the reader does: a waiter left
            // unanswered would show its cell as loading for ever.
            try {
                thumbnail = reader_(path);
            } catch (...) {
                thumbnail = QImage();
            }
            if (!thumbnail.isNull()) cache_.setObject(path, thumbnail);
        }
        std::vector<Waiter> waiters;
        {
            std::lock_guard lock(inFlightMutex_);
            waiters = inFlight_.take(path);
        }
        for (const Waiter& w : waiters)
            if (w.done) w.done(thumbnail);
    });
}

QImage Thumbnails::read(const QString& path) {
    try {
        imaging::ThumbnailOptions options;
        options.maxPixelSize = maxPixelSize;
        options.applyOrientation = true;
        options.fromImageIfAbsent = true;
        // The path's own bytes: a name that is not UTF-8 is carried escaped (PathText.h).
        return imaging::toQImage(imaging::readThumbnail(pathOf(path), options));
    } catch (...) {
        // Empty, damaged, not a photo, too large: no thumbnail. Decoders and
        // metadata libraries throw types of their own besides ImageFileError.
    }
    return {};
}

QImage Thumbnails::shrink(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    const double s = std::min(double(maxPixelSize) / std::max(image.width(), image.height()), 1.0);
    const int w = std::max(1, int(image.width() * s)), h = std::max(1, int(image.height() * s));
    QImage out(w, h, QImage::Format_RGBX8888);
    if (out.isNull()) return {};
    out.fill(Qt::black);
    // Area-averaged scaling first: a painter's smooth transform alone aliases
    // at large reductions.
    const QImage scaled =
        (w == image.width() && h == image.height()) ? image : image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, w, h), scaled);
    painter.end();
    return out;
}

}  // namespace qf
