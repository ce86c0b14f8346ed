/*
 * Counts a stroke's dabs from segment lengths alone, using the same segment walk and step rule as
 * the painter so that the two agree.
 */
#include "recipe/BrushPath.h"

namespace qf::BrushPath {

std::int64_t dabCount(const QList<NPoint>& points, double r, double w, double h) {
    if (!std::isfinite(r)) return 0;
    std::int64_t count = 0;
    forEachSegment(
        points, w, h, [&](double, double) { ++count; },
        [&](double px, double py, double x, double y) {
            const double k = steps(std::hypot(x - px, y - py), r);
            // With r = 10 the step is 2 pixels: a 9-pixel segment gives trunc(4.5) = 4 dabs, a
            // 3-pixel one gives 1. A repeated point has length 0 and still counts as 1.
            count += k < 2 ? 1 : std::int64_t(k);
        });
    return count;
}

}  // namespace qf::BrushPath
