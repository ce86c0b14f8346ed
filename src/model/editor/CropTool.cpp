/*
 * Changes the geometry fields of a recipe copy and works out the angle for a drawn level line.
 * Turning and choosing a ratio drop the crop, while flipping moves it along with the picture.
 */
#include "model/editor/CropTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qf::CropTool {

CropAspect transposed(CropAspect aspect) {
    switch (aspect) {
        case CropAspect::r4x5: return CropAspect::r5x4;
        case CropAspect::r5x4: return CropAspect::r4x5;
        case CropAspect::r2x3: return CropAspect::r3x2;
        case CropAspect::r3x2: return CropAspect::r2x3;
        case CropAspect::r3x4: return CropAspect::r4x3;
        case CropAspect::r4x3: return CropAspect::r3x4;
        case CropAspect::r9x16: return CropAspect::r16x9;
        case CropAspect::r16x9: return CropAspect::r9x16;
        case CropAspect::free:
        case CropAspect::original:
        case CropAspect::square: break;
    }
    return aspect;
}

Adjustments rotatedQuarter(Adjustments recipe, bool clockwise) {
    // A stored value outside 0..3 still lands inside after the turn.
    const std::int64_t turns = ((recipe.quarterTurns % 4) + 4) % 4;
    // Three clockwise turns equal one the other way and avoid a negative remainder: from 0,
    // counter-clockwise gives 3.
    recipe.quarterTurns = (turns + (clockwise ? 1 : 3)) % 4;
    recipe.crop.reset();
    recipe.cropAspect = transposed(recipe.cropAspect);
    return recipe;
}

Adjustments flipped(Adjustments recipe) {
    recipe.flipHorizontal = !recipe.flipHorizontal;
    // The old right edge becomes the new left edge: x 0.1 with w 0.3 gives x 0.6.
    if (recipe.crop) recipe.crop->x = 1 - recipe.crop->x - recipe.crop->w;
    return recipe;
}

Adjustments withAspect(Adjustments recipe, CropAspect aspect) {
    recipe.cropAspect = aspect;
    recipe.crop.reset();
    return recipe;
}

double roundTo(double value, double step) {
    // Tenths are divided rather than multiplied, so the result is the double nearest the decimal.
    if (step < 1) {
        // A step of 0.1 gives 10, so 12.34 becomes 123 / 10 = 12.3.
        const double inverse = std::round(1 / step);
        return std::round(value * inverse) / inverse;
    }
    return std::round(value / step) * step;
}

std::optional<double> straightenedRotation(double rotation, QPointF start, QPointF end, QSizeF display) {
    // Normalised offsets are scaled to display points first, as equal fractions of width and
    // height differ in length and would skew the angle.
    const double dx = (end.x() - start.x()) * display.width();
    const double dy = (end.y() - start.y()) * display.height();
    if (!(std::hypot(dx, dy) > 20)) return std::nullopt;
    double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
    // Folds opposite drawing directions together: 170° becomes -10°.
    if (a > 90) a -= 180;
    if (a < -90) a += 180;
    // A steep line is measured from the vertical instead: 80° becomes -10°, so the photo turns by
    // 10° rather than 80°.
    if (std::abs(a) > 45) a += a > 0 ? -90 : 90;
    const double r = rotation - a;
    if (!(r > -45)) return -45.0;  // also a non-finite stored rotation
    return roundTo(std::min(r, 45.0), 0.1);
}

}  // namespace qf::CropTool
