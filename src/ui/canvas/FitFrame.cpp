/*
 * Finds the largest centred rectangle with the picture's proportions that fits the area inside its
 * margins.
 */
#include "ui/canvas/FitFrame.h"

#include <algorithm>

namespace qf::ui {

QRectF fitFrame(QSizeF area, QSize pixels, double margin) {
    if (pixels.isEmpty()) return {};
    const double aw = std::max(10.0, area.width() - 2 * margin);
    const double ah = std::max(10.0, area.height() - 2 * margin);
    // The tighter direction decides: a 300 x 100 picture in a 1000 x 600 area with margin 50
    // scales by min(3, 5) = 3, giving 900 x 300 at (50, 150).
    const double s = std::min(aw / pixels.width(), ah / pixels.height());
    const double fw = s * pixels.width(), fh = s * pixels.height();
    return {(area.width() - fw) / 2, (area.height() - fh) / 2, fw, fh};
}

}  // namespace qf::ui
