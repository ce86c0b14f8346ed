#pragma once
// The crop overlay's geometry apart from any widget: which grip lies under
// the pointer, and the rectangle a drag of a grip makes, kept to the chosen
// ratio and inside the transformed photo. Rectangles are normalised to the
// geometry box (origin top left) except where they are in view points.
#include <QPointF>
#include <QRectF>

#include <optional>

#include "engine/render/Geometry.h"

namespace qf::ui::CropMath {

enum class Grip { move, n, s, e, w, ne, nw, se, sw };

// The grip under `p` of the view rectangle `r` (reach 14 points), or none.
std::optional<Grip> hit(QPointF p, const QRectF& r);

// The crop after dragging `grip` by `delta` (normalised) from `start`;
// `ratio` is width ÷ height in pixels (none: free).
imaging::Rect update(Grip grip, const imaging::Rect& start, QPointF delta, const GeometryLayout& layout,
                     std::optional<double> ratio);

}  // namespace qf::ui::CropMath
