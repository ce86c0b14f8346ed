#include "ui/canvas/CanvasPaint.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <vector>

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

namespace {

// The shadow's square rings without antialiasing, one ring a pixel wide per
// step, over the rectangle `r`.
void paintRings(QPainter& painter, const QRect& r, int steps, double opacity) {
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QColor c = theme::black(opacity * (1 - t) * (1 - t) / steps * 2.5);
        const QRect ring = r.adjusted(-i, -i, i, i);
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), c);
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), c);
        painter.fillRect(QRect(ring.left(), ring.top() + 1, 1, ring.height() - 2), c);
        painter.fillRect(QRect(ring.right(), ring.top() + 1, 1, ring.height() - 2), c);
    }
}

// The rings around a picture of one size as four strips (top, bottom, left,
// right), with their places relative to the picture's corner.
struct ShadowStrips {
    QSize size;
    int steps = 0;
    double opacity = 0;
    QImage strips[4];
    QPoint offsets[4];
};

const ShadowStrips& shadowStrips(QSize size, int steps, double opacity) {
    // The shadow is drawn on every paint of the canvas: translucent fills of
    // tall rectangles go through Qt's span blending, which hands every one to
    // worker threads, so the rings are drawn once per size and then copied.
    // Main thread only, like all painting; a few sizes are shown at once.
    static std::vector<ShadowStrips> cache;
    for (const ShadowStrips& s : cache)
        if (s.size == size && s.steps == steps && s.opacity == opacity) return s;
    if (cache.size() >= 4) cache.erase(cache.begin());
    ShadowStrips s{size, steps, opacity, {}, {}};
    const int w = size.width(), h = size.height();
    const QRect places[4] = {{-steps, -steps, w + 2 * steps, steps},
                             {-steps, h, w + 2 * steps, steps},
                             {-steps, 0, steps, h},
                             {w, 0, steps, h}};
    for (int k = 0; k < 4; ++k) {
        QImage strip(places[k].size(), QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        p.translate(-places[k].topLeft());
        paintRings(p, QRect(QPoint(0, 0), size), steps, opacity);
        p.end();
        s.strips[k] = std::move(strip);
        s.offsets[k] = places[k].topLeft();
    }
    cache.push_back(std::move(s));
    return cache.back();
}

}  // namespace

void paintShadow(QPainter& painter, const QRectF& rect, double radius, double opacity) {
    const int steps = std::max(1, int(radius));
    const QRect r = rect.toAlignedRect();
    if (r.isEmpty()) return;
    const ShadowStrips& shadow = shadowStrips(r.size(), steps, opacity);
    for (int k = 0; k < 4; ++k)
        if (!shadow.strips[k].isNull()) painter.drawImage(r.topLeft() + shadow.offsets[k], shadow.strips[k]);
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
