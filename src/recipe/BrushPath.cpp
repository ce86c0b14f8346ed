#include "recipe/BrushPath.h"

namespace qf::BrushPath {

std::int64_t dabCount(const QList<NPoint>& points, double r, double w, double h) {
    if (!std::isfinite(r)) return 0;
    std::int64_t count = 0;
    bool first = true;
    double px = 0, py = 0;
    for (const NPoint& n : points) {
        const double x = n.x * w, y = (1 - n.y) * h;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (first) {
            first = false;
            ++count;
        } else {
            const double k = steps(std::hypot(x - px, y - py), r);
            count += k < 2 ? 1 : std::int64_t(k);
        }
        px = x, py = y;
    }
    return count;
}

}  // namespace qf::BrushPath
