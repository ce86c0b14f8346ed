#pragma once
// The flag and colour label of one photo as two tiny glyphs, drawn in the
// thumbnail cell's marks row in front of the stars: a white flag (picked) or
// a red cross (rejected), then a 7-point dot in the label's colour, 3 points
// apart. Both carry a tooltip; a photo with neither mark draws nothing.
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

#include "model/library/LibraryValues.h"

class QPainter;

namespace qf::ui {

class MarksBadge {
public:
    MarksBadge(std::optional<PhotoFlag> flag, std::optional<ColorLabel> label) : flag_(flag), label_(label) {}

    // Width the row takes (0 without marks).
    qreal width() const;
    // Draws with the row's left edge at `left`, vertically centred on `centreY`.
    void paint(QPainter& p, qreal left, qreal centreY) const;
    // The tooltip of the glyph under `point` (same placement), or empty.
    QString toolTipAt(QPointF point, qreal left, qreal centreY) const;

    static QString flagToolTip(PhotoFlag flag);
    static QString labelToolTip(ColorLabel label);

private:
    QRectF flagRect(qreal left, qreal centreY) const;
    QRectF dotRect(qreal left, qreal centreY) const;

    std::optional<PhotoFlag> flag_;
    std::optional<ColorLabel> label_;
};

}  // namespace qf::ui
