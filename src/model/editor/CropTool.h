#pragma once
// The crop, rotation and straightening operations on a recipe's geometry
// fields. Pure: each takes a recipe and returns the changed copy; the editor
// assigns it, so it renders and commits like any edit.
#include <QPointF>
#include <QSizeF>

#include <optional>

#include "recipe/Adjustments.h"

namespace qf::CropTool {

// The ratio a crop keeps after a quarter turn: 4:5 ↔ 5:4 and so on; free,
// original and square stay.
CropAspect transposed(CropAspect aspect);

// One quarter turn: the crop is cleared and its ratio transposed.
Adjustments rotatedQuarter(Adjustments recipe, bool clockwise);

// Mirrored left-right; a crop is mirrored with the photo.
Adjustments flipped(Adjustments recipe);

// The new ratio with the crop cleared (also when the ratio is unchanged).
Adjustments withAspect(Adjustments recipe, CropAspect aspect);

// The rotation that levels a line drawn from `start` to `end` (normalised to
// the displayed image of `display` points); nothing for a line of 20 points
// or less. A line is taken without direction, and one steeper than 45° as a
// vertical; the result is kept within −45..45 in tenths of a degree.
std::optional<double> straightenedRotation(double rotation, QPointF start, QPointF end, QSizeF display);

// Half away from zero to `step` (50 for a RAW temperature, 0.1 for a rotation).
double roundTo(double value, double step);

}  // namespace qf::CropTool
