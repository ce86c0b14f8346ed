/*
 * Turns a composition guide into a name, a list of unit lines and a painted overlay. The lines are
 * kept as fractions of the picture, and paintCompositionGuide scales them to the frame it is
 * given, so one definition serves any picture size.
 */
#include "ui/canvas/CompositionOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include "core/Localization.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
// For each of the two fractions, one vertical and one horizontal line across the full picture.
QList<QLineF> grid(double a, double b) {
    return {QLineF(a, 0, a, 1), QLineF(0, a, 1, a), QLineF(b, 0, b, 1), QLineF(0, b, 1, b)};
}
}  // namespace

QString guideLabel(CompositionGuide guide) {
    switch (guide) {
        case CompositionGuide::none: return qfTr("Không");
        case CompositionGuide::thirds: return qfTr("Chia ba");
        case CompositionGuide::center: return qfTr("Đường giữa");
        case CompositionGuide::golden: return qfTr("Tỉ lệ vàng");
        case CompositionGuide::diagonals: return qfTr("Đường chéo");
    }
    return {};
}

QList<QLineF> guideLines(CompositionGuide guide) {
    switch (guide) {
        case CompositionGuide::none: return {};
        case CompositionGuide::thirds: return grid(1.0 / 3.0, 2.0 / 3.0);
        // Both pairs coincide, so the list holds each centre line twice. The painter strokes them
        // as one path, so the overlap does not darken the translucent pens.
        case CompositionGuide::center: return grid(0.5, 0.5);
        case CompositionGuide::golden: return grid(0.382, 0.618);
        case CompositionGuide::diagonals: return {QLineF(0, 0, 1, 1), QLineF(1, 0, 0, 1)};
    }
    return {};
}

void paintCompositionGuide(QPainter& painter, CompositionGuide guide, const QRectF& frame) {
    const QList<QLineF> lines = guideLines(guide);
    if (lines.isEmpty()) return;
    // One path for all lines, since separate translucent strokes would show darker spots where
    // they cross. With a frame at left 100 and 600 wide, the first third lands at x = 300.
    QPainterPath path;
    for (const QLineF& l : lines) {
        path.moveTo(frame.left() + l.x1() * frame.width(), frame.top() + l.y1() * frame.height());
        path.lineTo(frame.left() + l.x2() * frame.width(), frame.top() + l.y2() * frame.height());
    }
    // The caller's pen, brush and render hints come back after the two strokes.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen under(theme::black(0.35), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    under.setMiterLimit(10);
    painter.setPen(under);
    painter.drawPath(path);
    QPen over(theme::white(0.75), 0.8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    over.setMiterLimit(10);
    painter.setPen(over);
    painter.drawPath(path);
    painter.restore();
}

}  // namespace qf::ui
