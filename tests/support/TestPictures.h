#pragma once
// Generated pictures for the detection and vision tests: scenes whose
// contents are known exactly, a picture placed on a plain canvas, and the
// 8-bit RGBA bitmaps the detectors read. Header-only: test programs that link
// the imaging library include it.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>

#include <vector>

#include "imaging/Bitmap.h"

namespace qftest {

// One filled shape of a generated scene.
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
        if (s.round)
            painter.drawEllipse(s.rect);
        else
            painter.drawRect(s.rect);
    }
    painter.end();
    return canvas;
}

// A plain canvas with `picture` drawn smoothly into `where` (pixels, rows
// from the top).
inline QImage pictureOnCanvas(const QImage& picture, int width, int height, const QRect& where,
                              QColor ground = QColor(150, 160, 170)) {
    QImage canvas(width, height, QImage::Format_RGBA8888);
    canvas.fill(ground);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(where, picture);
    painter.end();
    return canvas;
}

// A QImage's pixels as an 8-bit sRGB RGBA bitmap (empty for a null image).
inline qf::imaging::Bitmap rgba8Of(const QImage& image) { return qf::imaging::bitmapFromQImage(image); }

}  // namespace qftest
