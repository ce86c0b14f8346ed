#include "ui/canvas/CanvasPaint.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include "ui/common/Theme.h"

namespace qf::ui {

QRectF chipRect(const QString& text, const QFont& font, double padX, double padY, QPointF topLeft) {
    const QFontMetricsF fm(font);
    return {topLeft, QSizeF(fm.horizontalAdvance(text) + 2 * padX, fm.height() + 2 * padY)};
}

void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& fill,
               const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const double r = rect.height() / 2;
    painter.drawRoundedRect(rect, r, r);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

void paintShadow(QPainter& painter, const QRectF& rect, double radius, double opacity) {
    // Square rings without antialiasing: the shadow is drawn on every paint
    // of a large picture and must cost next to nothing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int steps = std::max(1, int(radius));
    const QRect r = rect.toAlignedRect();
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QColor c = theme::black(opacity * (1 - t) * (1 - t) / steps * 2.5);
        const QRect ring = r.adjusted(-i, -i, i, i);
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), c);
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), c);
        painter.fillRect(QRect(ring.left(), ring.top() + 1, 1, ring.height() - 2), c);
        painter.fillRect(QRect(ring.right(), ring.top() + 1, 1, ring.height() - 2), c);
    }
    painter.restore();
}

void paintSpinner(QPainter& painter, QPointF centre, double diameter, double phase) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    painter.setPen(QPen(theme::white(0.15), diameter / 10));
    painter.drawEllipse(r);
    painter.setPen(QPen(theme::white(0.8), diameter / 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(r, int(-phase * 360 * 16), 90 * 16);
    painter.restore();
}

double spinnerPhase() { return double(QDateTime::currentMSecsSinceEpoch() % 1000) / 1000.0; }

void applyPinch(QPainter& painter, const QRectF& frame, QPointF anchor, double scale) {
    if (scale == 1) return;
    const QPointF a(frame.left() + anchor.x() * frame.width(), frame.top() + anchor.y() * frame.height());
    painter.translate(a);
    painter.scale(scale, scale);
    painter.translate(-a);
}

}  // namespace qf::ui
