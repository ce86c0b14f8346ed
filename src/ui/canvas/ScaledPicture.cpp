/*
 * Keeps one scaled copy and replaces it only when the image's cache key, the device size or the
 * pixel ratio changes.
 */
#include "ui/canvas/ScaledPicture.h"

#include "model/editor/FitFrame.h"

namespace qf::ui {

const QImage& ScaledPicture::at(const QImage& image, QSize devicePixels, qreal devicePixelRatio,
                                const QImage& prescaled) {
    if (image.isNull() || devicePixels.isEmpty()) {
        picture_ = QImage();
        key_ = 0;
        return picture_;
    }
    // QImage's cache key changes when its pixels are modified, so new content of the same size is
    // noticed too.
    if (image.cacheKey() != key_ || devicePixels != size_ || picture_.devicePixelRatio() != devicePixelRatio) {
        key_ = image.cacheKey();
        size_ = devicePixels;
        if (prescaled.size() == devicePixels && prescaled.devicePixelRatio() == devicePixelRatio) {
            picture_ = prescaled;
        } else {
            picture_ = fittedPicture(image, devicePixels, devicePixelRatio);
            ++scaleCount_;
        }
    }
    return picture_;
}

}  // namespace qf::ui
