// Bitmap ↔ QImage, for views and for text drawn with QPainter.
#include <QImage>

#include <cstring>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/BitmapRows.h"

namespace qf::imaging {

QImage toQImage(const Bitmap& bm) {
    // A bitmap holding fewer bytes than its dimensions call for gives a null image, as the copies
    // below would read past its end.
    if (bm.empty() || bm.bytes.size() < bm.rowBytes() * static_cast<std::size_t>(bm.height)) return {};
    if (bm.format == PixelFormat::Gray8) {
        QImage out(bm.width, bm.height, QImage::Format_Grayscale8);
        // Copied row by row because QImage pads scan lines to 4 bytes: a grey row 5 pixels wide
        // takes 5 bytes in the bitmap and 8 in the image.
        for (int y = 0; y < bm.height; ++y) std::memcpy(out.scanLine(y), bm.row<std::uint8_t>(y), bm.rowBytes());
        return out;
    }
    if (bm.format == PixelFormat::RGBA8 && bm.encoding == Encoding::sRGB) {
        QImage out(bm.width, bm.height,
                   bm.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
        for (int y = 0; y < bm.height; ++y) std::memcpy(out.scanLine(y), bm.row<std::uint8_t>(y), bm.rowBytes());
        return out;
    }
    // Everything else goes through the working space to 8-bit sRGB.
    Bitmap tmp(bm.width, 1, PixelFormat::RGBA8, Encoding::sRGB);
    std::vector<float> row(static_cast<std::size_t>(bm.width) * 4);
    QImage out(bm.width, bm.height, QImage::Format_RGBA8888);
    for (int y = 0; y < bm.height; ++y) {
        detail::decodeBitmapRow(bm, y, 0, bm.width, row.data());
        // tmp is a single reused row and is not premultiplied, so the codes come out with straight
        // alpha, as Format_RGBA8888 expects.
        detail::encodeBitmapRow(row.data(), bm.width, tmp, 0, 0);
        std::memcpy(out.scanLine(y), tmp.bytes.data(), tmp.rowBytes());
    }
    return out;
}

Bitmap bitmapFromQImage(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    // The same-format case shares the pixels without copying them; conversion also turns
    // premultiplied colours into straight ones.
    QImage src = image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888);
    // Throws BitmapTooLarge for an image of more than maxPixels.
    Bitmap bm(src.width(), src.height(), PixelFormat::RGBA8, Encoding::sRGB);
    // constScanLine() reads without detaching, so shared pixels are not duplicated first.
    for (int y = 0; y < bm.height; ++y) std::memcpy(bm.row<std::uint8_t>(y), src.constScanLine(y), bm.rowBytes());
    return bm;
}

}  // namespace qf::imaging
