/*
 * Finds the upright box around a transformed rectangle.
 */
#include "imaging/Rect.h"

namespace qf::imaging {

Rect AffineTransform::apply(const Rect& r) const {
    if (r.isEmpty()) return {};
    if (r.isInfinite()) return Rect::infinite();
    // After a rotation or flip any corner may be outermost, so all four count; a quarter turn
    // makes 4 × 2 into 2 × 4.
    Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                  apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect::fromEdges(x0, y0, x1, y1);
}

}  // namespace qf::imaging
