#include "engine/gallery/UprightJpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/AtomicFile.h"

namespace qf::gallery {

namespace {

QSize shrunk(QSize size, int maxLongEdge) {
    const int longEdge = std::max(size.width(), size.height());
    if (longEdge <= maxLongEdge) return size;
    const double s = double(maxLongEdge) / longEdge;
    return {std::max(1, int(std::lround(size.width() * s))), std::max(1, int(std::lround(size.height() * s)))};
}

QImage decodeUpright(const QString& file, int maxLongEdge) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // The stored size; the long edge is the same before and after turning it upright.
    const QSize stored = reader.size();
    if (stored.isValid()) reader.setScaledSize(shrunk(stored, maxLongEdge));
    QImage image = reader.read();
    if (image.isNull()) return image;
    const QSize target = shrunk(image.size(), maxLongEdge);
    if (target != image.size()) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage opaqueRgb(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

}  // namespace

bool writeUprightJpeg(const std::filesystem::path& from, const std::filesystem::path& to, int maxLongEdge,
                      int quality) {
    if (maxLongEdge <= 0) return false;
    QImage image = decodeUpright(QString::fromStdString(from.string()), maxLongEdge);
    if (image.isNull()) return false;
    image = opaqueRgb(image);

    QByteArray bytes;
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
