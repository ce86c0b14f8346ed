#include "ui/canvas/ScaledPicture.h"

namespace qf::ui {

const QPixmap& ScaledPicture::at(const QImage& image, QSize devicePixels, qreal devicePixelRatio) {
    if (image.isNull() || devicePixels.isEmpty()) {
        pixmap_ = QPixmap();
        key_ = 0;
        return pixmap_;
    }
    if (image.cacheKey() != key_ || devicePixels != size_) {
        key_ = image.cacheKey();
        size_ = devicePixels;
        pixmap_ = QPixmap::fromImage(image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        ++scaleCount_;
    }
    pixmap_.setDevicePixelRatio(devicePixelRatio);
    return pixmap_;
}

}  // namespace qf::ui
