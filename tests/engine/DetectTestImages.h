#pragma once
// Pictures for the detection tests: generated scenes whose contents are known
// exactly, the shared portrait placed on a canvas, and PNG files of them for
// opening through ImageSource.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/detect/MaskBitmaps.h"
#include "imaging/Bitmap.h"

namespace detecttest {

struct Shape {
    QRect rect;  // pixels, rows from the top
    QColor colour;
    bool round = false;
};

// A soft vertical grey-blue gradient with the shapes painted in list order:
// no face, no person, only the shapes stand out.
inline QImage shapesPicture(int width, int height, const std::vector<Shape>& shapes) {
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
        if (s.round) painter.drawEllipse(s.rect);
        else painter.drawRect(s.rect);
    }
    painter.end();
    return canvas;
}

// `picture` drawn smoothly into `where` of a plain canvas.
inline QImage placedOnCanvas(const QImage& picture, int width, int height, const QRect& where,
                             QColor ground = QColor(150, 160, 170)) {
    QImage canvas(width, height, QImage::Format_RGBA8888);
    canvas.fill(ground);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(where, picture);
    painter.end();
    return canvas;
}

inline qf::imaging::Bitmap rgba8Of(const QImage& image) {
    const QImage src = image.convertToFormat(QImage::Format_RGBA8888);
    qf::imaging::Bitmap out(src.width(), src.height(), qf::imaging::PixelFormat::RGBA8);
    for (int y = 0; y < src.height(); ++y) std::memcpy(out.row<std::uint8_t>(y), src.constScanLine(y), out.rowBytes());
    return out;
}

// A Gray8 mask of w × h, white over the given pixels (rows from the top).
inline qf::imaging::Bitmap maskWith(int w, int h, std::initializer_list<QRect> white) {
    qf::imaging::Bitmap b = qf::maskbits::black(w, h);
    for (const QRect& r : white)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) b.row<std::uint8_t>(y)[x] = 255;
    return b;
}

inline std::filesystem::path savePng(const QImage& image, const std::filesystem::path& file) {
    image.save(QString::fromStdString(file.string()), "PNG");
    return file;
}

}  // namespace detecttest
