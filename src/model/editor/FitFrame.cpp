/*
 * Fits a picture into an area, converts the fitted size to device pixels and scales the picture to
 * it. fittedDevicePixels takes its size from fitFrame, so both follow one sum, and its result is
 * meant as the target size for fittedPicture.
 */
#include "model/editor/FitFrame.h"

#include <algorithm>

namespace qf {

QRectF fitFrame(QSizeF area, QSize pixels, double margin) {
    if (pixels.isEmpty()) return {};
    const double aw = std::max(10.0, area.width() - 2 * margin);
    const double ah = std::max(10.0, area.height() - 2 * margin);
    // The tighter side sets the scale. With an 800×600 area, margin 20 and 4000×3000 pixels,
    // min(0.19, 0.1867) gives a frame of about 746.7×560 at (26.7, 20).
    const double s = std::min(aw / pixels.width(), ah / pixels.height());
    const double fw = s * pixels.width(), fh = s * pixels.height();
    return {(area.width() - fw) / 2, (area.height() - fh) / 2, fw, fh};
}

QSize fittedDevicePixels(const DisplayFit& fit, QSize pixels) {
    return (fitFrame(fit.area, pixels, fit.margin).size() * fit.devicePixelRatio).toSize();
}

namespace {

// Reads rows as 32-bit QRgb, so an image with alpha must already be in a 32-bit ARGB format;
// fittedPicture converts before it asks.
bool opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) return false;
    }
    return true;
}

}  // namespace

QImage fittedPicture(const QImage& image, QSize devicePixels, double devicePixelRatio) {
    if (image.isNull() || devicePixels.isEmpty()) return {};
    QImage scaled = image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() != QImage::Format_ARGB32_Premultiplied && scaled.format() != QImage::Format_RGB32)
        scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Opaque premultiplied pixels are RGB32 pixels as they stand: painting
    // them is then a plain copy instead of a blend.
    if (scaled.format() == QImage::Format_ARGB32_Premultiplied && opaque(scaled))
        scaled.reinterpretAsFormat(QImage::Format_RGB32);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

}  // namespace qf
