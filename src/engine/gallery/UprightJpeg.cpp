/*
 * Writes a photo as an opaque JPEG within a given long edge. The file is decoded and shrunk,
 * transparency is flattened onto white, and the result is encoded in memory before it is written
 * atomically. A failed decode travels as a null image, which the caller sees as false.
 */
#include "engine/gallery/UprightJpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/AtomicFile.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/Resample.h"
#include "imaging/codec/Thumbnail.h"

namespace qf::gallery {

namespace {

// Through the program's own decoders, so every photo it opens can be shared:
// a RAW file gives its camera preview (developed at reduced size when it has
// none), any other file its own pixels, DCT-scaled where the format allows.
QImage decodeUpright(const std::filesystem::path& file, int maxLongEdge) {
    try {
        imaging::Bitmap bitmap;
        if (imaging::isRawFile(file)) {
            imaging::ThumbnailOptions options;
            options.maxPixelSize = maxLongEdge;
            bitmap = imaging::readThumbnail(file, options);
        } else {
            imaging::DecodeOptions options;
            options.minLongEdge = maxLongEdge;
            bitmap = imaging::decodeImageFile(file, options).bitmap;
        }
        // The decoders may return more pixels than asked for, so the real size is measured here
        // and resampled only when it differs from the fitted one.
        int w = 0, h = 0;
        imaging::fitLongEdge(bitmap.width, bitmap.height, maxLongEdge, w, h);
        if (w != bitmap.width || h != bitmap.height) bitmap = imaging::shrinkByArea(bitmap, w, h);
        return imaging::toQImage(bitmap);
    } catch (const imaging::ImageFileError&) {
    } catch (const imaging::BitmapTooLarge&) {
    } catch (const std::bad_alloc&) {
    }
    // Reached only after one of the exceptions listed above; other types pass on to the caller.
    return {};
}

QImage opaqueRgb(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
    // JPEG stores no alpha, so see-through areas need a definite colour, and the fill must come
    // before the drawing.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Ends painting before flat is returned, so no active painter still refers to it.
    painter.end();
    return flat;
}

}  // namespace

bool writeUprightJpeg(const std::filesystem::path& from, const std::filesystem::path& to, int maxLongEdge,
                      int quality) {
    if (maxLongEdge <= 0) return false;
    QImage image = decodeUpright(from, maxLongEdge);
    if (image.isNull()) return false;
    image = opaqueRgb(image);

    QByteArray bytes;
    // Encoding into memory means a failed encode leaves the destination untouched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return false;
    try {
        writeFileAtomically(to, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace qf::gallery
