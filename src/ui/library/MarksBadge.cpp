/*
 * Lays out, paints and hit-tests a photo's flag and colour dot. Painting and tooltips take their
 * rectangles from the same two helpers, so a tooltip matches its glyph as long as the caller
 * passes the same left edge and centre to both.
 */
#include "ui/library/MarksBadge.h"

#include <QPainter>

#include "core/Localization.h"
#include "ui/library/CellGlyphs.h"

namespace qf::ui {

namespace {
constexpr qreal kFlag = 8, kDot = 7, kGap = 3;

QColor labelColor(ColorLabel label) {
    const LabelRgb c = color(label);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}
}  // namespace

qreal MarksBadge::width() const {
    qreal w = 0;
    if (flag_) w += kFlag;
    // The gap counts only between two glyphs: a flag alone takes 8, a dot alone 7, both 8 + 3 + 7
    // = 18.
    if (label_) w += (w > 0 ? kGap : 0) + kDot;
    return w;
}

QRectF MarksBadge::flagRect(qreal left, qreal centreY) const {
    return flag_ ? QRectF(left, centreY - kFlag / 2, kFlag, kFlag) : QRectF();
}

QRectF MarksBadge::dotRect(qreal left, qreal centreY) const {
    if (!label_) return {};
    // With left at 10 the dot starts at 21 behind a flag, and at 10 without one.
    const qreal x = left + (flag_ ? kFlag + kGap : 0);
    return QRectF(x, centreY - kDot / 2, kDot, kDot);
}

void MarksBadge::paint(QPainter& p, qreal left, qreal centreY) const {
    if (flag_ == PhotoFlag::picked) glyphs::flag(p, flagRect(left, centreY), Qt::white);
    else if (flag_ == PhotoFlag::rejected)
        glyphs::crossCircle(p, flagRect(left, centreY), QColor::fromRgbF(1.0f, 0.35f, 0.3f));
    if (label_) {
        // The caller's pen and brush are put back afterwards, so later drawing with the same
        // painter is not affected.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(labelColor(*label_));
        p.drawEllipse(dotRect(left, centreY));
        p.restore();
    }
}

QString MarksBadge::toolTipAt(QPointF point, qreal left, qreal centreY) const {
    // The hit area is a little larger than the tiny glyph. The sideways margin must stay below
    // half the gap: the flag's area ends at left + 9 and the dot's begins at left + 10, so they do
    // not overlap.
    if (flag_ && flagRect(left, centreY).adjusted(-1, -2, 1, 2).contains(point)) return flagToolTip(*flag_);
    if (label_ && dotRect(left, centreY).adjusted(-1, -2, 1, 2).contains(point)) return labelToolTip(*label_);
    return {};
}

QString MarksBadge::flagToolTip(PhotoFlag flag) {
    return flag == PhotoFlag::picked ? qfTr("Đã chọn (P). Bấm U để bỏ cờ.") : qfTr("Bị loại (X). Bấm U để bỏ cờ.");
}

QString MarksBadge::labelToolTip(ColorLabel label) { return qfTr("Nhãn màu: ") + title(label); }

}  // namespace qf::ui
