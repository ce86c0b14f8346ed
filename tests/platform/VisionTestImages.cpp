#include "VisionTestImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <cstring>

namespace qftest {

qf::imaging::Bitmap rgba8Of(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    qf::imaging::Bitmap out(rgba.width(), rgba.height(), qf::imaging::PixelFormat::RGBA8);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(out.row<std::uint8_t>(y), rgba.constScanLine(y), out.rowBytes());
    return out;
}

qf::imaging::Bitmap loadRgba8(const std::filesystem::path& file) {
    return rgba8Of(QImage(QString::fromStdString(file.string())));
}

qf::imaging::Bitmap placedOnCanvas(const QImage& picture, int width, int height, const QRect& where, QColor ground) {
    QImage canvas(width, height, QImage::Format_RGBA8888);
    canvas.fill(ground);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(where, picture);
    painter.end();
    return rgba8Of(canvas);
}

qf::imaging::Bitmap shapesScene(int width, int height, const std::vector<Shape>& shapes) {
    QImage canvas(width, height, QImage::Format_RGBA8888);
    QPainter painter(&canvas);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(200, 210, 225));
    gradient.setColorAt(1, QColor(150, 160, 175));
    painter.fillRect(canvas.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Shape& s : shapes) {
        painter.setBrush(s.colour);
        if (s.round)
            painter.drawEllipse(s.rect);
        else
            painter.drawRect(s.rect);
    }
    painter.end();
    return rgba8Of(canvas);
}

}  // namespace qftest
