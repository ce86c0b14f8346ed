/*
 * Renders a face image into a square pixmap at twice the given side, with device pixel ratio 2, so
 * that the drawing code below works in points.
 */
#include "ui/library/FacePicture.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/common/Theme.h"

namespace qf::ui {

QPixmap facePicture(const QImage& face, int side, qreal radius, bool border) {
    QPixmap pm(QSize(side, side) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    p.setClipPath(clip);
    // The image is scaled to cover the square, then its middle is drawn. With side 50, a 200 by
    // 300 face becomes 100 by 150, and the source rectangle starts at (0, 25).
    const QImage filled = face.scaled(QSize(side, side) * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QRectF(0, 0, side, side), filled,
                QRectF((filled.width() - side * 2) / 2.0, (filled.height() - side * 2) / 2.0, side * 2, side * 2));
    if (border) {
        // The clip is lifted so that it does not trim the border's outer edge; the half-point
        // inset keeps the line inside the pixmap.
        p.setClipping(false);
        p.setPen(QPen(theme::white(0.3), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), radius, radius);
    }
    return pm;
}

}  // namespace qf::ui
