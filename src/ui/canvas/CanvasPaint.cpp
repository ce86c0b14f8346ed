#include "ui/canvas/CanvasPaint.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLinearGradient>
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
    // Square rings without antialiasing, ring i (i pixels out) darker the
    // nearer it is. Each side is one gradient fill: a ring of one-pixel lines
    // costs a blend call per pixel row, milliseconds per paint of a large
    // picture, and the canvas paints again for every preview of a drag.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int steps = std::max(1, int(radius));
    const QRect r = rect.toAlignedRect();
    auto ring = [&](int i) {
        const double t = double(i) / steps;
        return theme::black(opacity * (1 - t) * (1 - t) / steps * 2.5);
    };
    // A strip `steps` wide beside an edge: ring 1 at `inner`, ring `steps` at `outer` (pixel centres).
    auto strip = [&](const QRect& area, QPointF inner, QPointF outer) {
        if (steps == 1) {
            painter.fillRect(area, ring(1));
            return;
        }
        QLinearGradient g(inner, outer);
        for (int i = 1; i <= steps; ++i) g.setColorAt(double(i - 1) / (steps - 1), ring(i));
        painter.fillRect(area, g);
    };
    const double top = r.top() - 0.5, bottom = r.bottom() + 1.5, left = r.left() - 0.5, right = r.right() + 1.5;
    strip(QRect(r.left(), r.top() - steps, r.width(), steps), {0, top}, {0, top - (steps - 1)});
    strip(QRect(r.left(), r.bottom() + 1, r.width(), steps), {0, bottom}, {0, bottom + (steps - 1)});
    strip(QRect(r.left() - steps, r.top(), steps, r.height()), {left, 0}, {left - (steps - 1), 0});
    strip(QRect(r.right() + 1, r.top(), steps, r.height()), {right, 0}, {right + (steps - 1), 0});
    // The corners: ring i is the L of pixels whose larger distance from the picture is i.
    for (int i = 1; i <= steps; ++i) {
        const QColor c = ring(i);
        for (const int x : {r.left() - i, r.right() + 1})
            for (const int y : {r.top() - i, r.bottom() + i}) painter.fillRect(QRect(x, y, i, 1), c);
        for (const int x : {r.left() - i, r.right() + i})
            for (const int y : {r.top() - i + 1, r.bottom() + 1}) painter.fillRect(QRect(x, y, 1, i - 1), c);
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
