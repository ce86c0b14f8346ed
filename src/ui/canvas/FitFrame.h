#pragma once
// Where a picture sits in an area: the canvas and the compare views fit the
// picture into the area less a margin on each side (never less than 10
// points of room), enlarge a small picture, and centre it.
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace qf::ui {

// The frame of a `pixels` picture in an `area` with `margin` on every side.
QRectF fitFrame(QSizeF area, QSize pixels, double margin);

}  // namespace qf::ui
