/*
 * Paints small icons from lines, polygons and ellipses, each fitted to the largest centred square
 * of its box, so a wide or tall box doesn't stretch them. Every function saves the painter and
 * restores it, so pens, brushes and fonts don't leak into the caller's next drawing. Coordinates
 * are fractions of the square's side, and many pen widths have a floor of 1 to keep strokes
 * visible at tiny sizes. As y grows downwards, angles run clockwise from the right, and later
 * strokes cover earlier fills.
 */
#include "ui/library/CellGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qf::ui::glyphs {

namespace {
// The shorter side wins: a 30 x 20 box at the origin gives a 20 x 20 square starting at x = 5, y =
// 0.
QRectF square(const QRectF& box) {
    const qreal s = std::min(box.width(), box.height());
    return QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
}
}  // namespace

void star(QPainter& p, const QRectF& box, bool filled, const QColor& color) {
    const QRectF r = square(box);
    const QPointF c = r.center();
    const qreal outer = r.width() / 2, inner = outer * 0.45;
    QPolygonF poly;
    // Ten corners, 36 degrees apart, alternate between tip and notch, and -90 degrees puts the
    // first tip at the top. For a side of 20 the tips lie 10 from the centre and the notches 4.5.
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rad = (i % 2) ? inner : outer;
        poly << QPointF(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
    }
    p.save();
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
    } else {
        p.setPen(QPen(color, 0.9));
        p.setBrush(Qt::NoBrush);
    }
    p.drawPolygon(poly);
    p.restore();
}

void sliders(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    // A height of 10 gives a 1.3-wide line; a height of 5 would give 0.65 and is raised to 1.
    p.setPen(QPen(color, std::max(1.0, r.height() * 0.13), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(color);
    const qreal knobs[3] = {0.3, 0.7, 0.45};
    for (int i = 0; i < 3; ++i) {
        // The three tracks lie at 0.2, 0.5 and 0.8 of the height, each with its knob at its own
        // fraction of the width.
        const qreal y = r.top() + r.height() * (0.2 + 0.3 * i);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.drawEllipse(QPointF(r.left() + r.width() * knobs[i], y), r.height() * 0.12, r.height() * 0.12);
    }
    p.restore();
}

void warning(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF{{r.center().x(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}});
    p.setPen(QPen(Qt::black, std::max(1.0, r.width() * 0.12), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.38), QPointF(r.center().x(), r.top() + r.height() * 0.68));
    // With the round cap a single point becomes a dot as wide as the stroke above it. The stroke
    // ends at 0.68 of the height, which leaves a gap before the dot at 0.84.
    p.drawPoint(QPointF(r.center().x(), r.top() + r.height() * 0.84));
    p.restore();
}

void seal(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPolygonF poly;
    const QPointF c = r.center();
    // Sixteen corners alternate between 0.5 and 0.42 of the width from the centre, which gives an
    // edge with eight shallow points.
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal rad = (i % 2) ? r.width() * 0.42 : r.width() / 2;
        poly << QPointF(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
    }
    p.drawPolygon(poly);
    p.setPen(QPen(Qt::black, std::max(1.0, r.width() * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The tick goes down to its low corner at 0.45 across, then up to the right. The pen's round
    // join softens that corner.
    p.drawPolyline(QPolygonF{{r.left() + r.width() * 0.3, c.y()},
                             {r.left() + r.width() * 0.45, r.top() + r.height() * 0.65},
                             {r.left() + r.width() * 0.72, r.top() + r.height() * 0.35}});
    p.restore();
}

void eyeSlash(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(QPen(color, std::max(1.0, r.width() * 0.12)));
    QPainterPath eye;
    eye.moveTo(r.left(), r.center().y());
    // A quadratic curve gets only halfway to its control point, so with controls on the top and
    // bottom edges the lids peak at 0.25 and 0.75 of the height.
    eye.quadTo(r.center().x(), r.top(), r.right(), r.center().y());
    eye.quadTo(r.center().x(), r.bottom(), r.left(), r.center().y());
    p.drawPath(eye);
    p.drawLine(r.topLeft() + QPointF(r.width() * 0.1, r.height() * 0.1), r.bottomRight() - QPointF(r.width() * 0.1, r.height() * 0.1));
    p.restore();
}

void meteringUnknown(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(QPen(color, std::max(1.0, r.width() * 0.12)));
    // The half-unit inset keeps a 1-wide outline inside the square.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.width() * 0.2, r.width() * 0.2);
    QFont f = p.font();
    // A pixel size must be above 0, so tiny boxes get 4; a height of 10 gives 8.
    f.setPixelSize(std::max(4, int(r.height() * 0.8)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    p.restore();
}

void moon(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    QPainterPath full, bite;
    full.addEllipse(r);
    // The same circle, moved right by 0.35 and up by 0.2 of the side, is cut out of the full one,
    // leaving a crescent at the lower left.
    bite.addEllipse(r.translated(r.width() * 0.35, -r.height() * 0.2));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(full.subtracted(bite));
    p.restore();
}

void sun(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    const QPointF c = r.center();
    p.save();
    p.setPen(QPen(color, std::max(1.0, r.width() * 0.1), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(color);
    p.drawEllipse(c, r.width() * 0.22, r.width() * 0.22);
    // Eight rays, 45 degrees apart, run from 0.34 to 0.5 of the width. The disc ends at 0.22, so a
    // gap remains even after the round caps.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(c.x() + r.width() * 0.34 * std::cos(a), c.y() + r.width() * 0.34 * std::sin(a)),
                   QPointF(c.x() + r.width() * 0.5 * std::cos(a), c.y() + r.width() * 0.5 * std::sin(a)));
    }
    p.restore();
}

void flag(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(QPen(color, std::max(1.0, r.width() * 0.12)));
    p.drawLine(QPointF(r.left() + r.width() * 0.15, r.top()), QPointF(r.left() + r.width() * 0.15, r.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The cloth starts on the pole's centre line, so the two join without a seam, and covers the
    // upper 55 % of the height.
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top(), r.width() * 0.8, r.height() * 0.55));
    p.restore();
}

void crossCircle(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::black, std::max(1.0, r.width() * 0.14), Qt::SolidLine, Qt::RoundCap));
    // Each arm starts 30 % in from its corners, so for a side of 10 the cross spans 3 to 7 on both
    // axes.
    const qreal k = r.width() * 0.3;
    p.drawLine(r.topLeft() + QPointF(k, k), r.bottomRight() - QPointF(k, k));
    p.drawLine(r.topRight() + QPointF(-k, k), r.bottomLeft() + QPointF(k, -k));
    p.restore();
}

void dashedCircle(QPainter& p, const QRectF& box, const QColor& color) {
    // Inset by half the pen's width, so the 1-wide stroke doesn't spill over the square.
    const QRectF r = square(box).adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    QPen pen(color, 1.0, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.restore();
}

void spinner(QPainter& p, const QRectF& box, const QColor& color, int phase) {
    const QRectF r = square(box);
    const QPointF c = r.center();
    p.save();
    for (int i = 0; i < 12; ++i) {
        QColor ink = color;
        // The spoke at index `phase` is faintest and the one before it brightest: at phase 3,
        // spoke 3 gets 0.15 and spoke 2 gets (2 + 12 - 3) % 12 = 11, so 1.0. Raising the phase
        // turns the pattern clockwise. Adding 12 keeps the remainder from going negative for
        // phases up to 11, and the colour's own alpha scales the result.
        ink.setAlphaF(color.alphaF() * (0.15 + 0.85 * ((i + 12 - phase) % 12) / 11.0));
        p.setPen(QPen(ink, std::max(1.0, r.width() * 0.09), Qt::SolidLine, Qt::RoundCap));
        const qreal a = i * M_PI / 6;
        p.drawLine(QPointF(c.x() + r.width() * 0.25 * std::cos(a), c.y() + r.width() * 0.25 * std::sin(a)),
                   QPointF(c.x() + r.width() * 0.48 * std::cos(a), c.y() + r.width() * 0.48 * std::sin(a)));
    }
    p.restore();
}

void photo(QPainter& p, const QRectF& box, const QColor& color) {
    const QRectF r = square(box);
    p.save();
    p.setPen(QPen(color, std::max(1.0, r.width() * 0.07)));
    p.setBrush(Qt::NoBrush);
    // Trimming 15 % at top and bottom makes the frame 10 wide to 7 high.
    const QRectF frame = r.adjusted(0, r.height() * 0.15, 0, -r.height() * 0.15);
    p.drawRoundedRect(frame, r.width() * 0.08, r.width() * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Two peaks on a flat base: the left one reaches 0.4 of the frame's height from the top, the
    // right one only 0.55, with the dip between them at 0.7.
    p.drawPolygon(QPolygonF{{frame.left() + frame.width() * 0.1, frame.bottom() - frame.height() * 0.12},
                            {frame.left() + frame.width() * 0.4, frame.top() + frame.height() * 0.4},
                            {frame.left() + frame.width() * 0.6, frame.bottom() - frame.height() * 0.3},
                            {frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.55},
                            {frame.right() - frame.width() * 0.1, frame.bottom() - frame.height() * 0.12}});
    p.drawEllipse(QPointF(frame.right() - frame.width() * 0.25, frame.top() + frame.height() * 0.28),
                  frame.width() * 0.07, frame.width() * 0.07);
    p.restore();
}

}  // namespace qf::ui::glyphs
