#pragma once
// Where a brush stroke lays its dabs (filled discs) on a drawing grid of w × h
// pixels (y up): a dab on the first point, then along each segment one every
// max(0.5, 0.2·r) pixels, the last on the point (a segment shorter than two
// steps gives its end point only). A segment never gets more than 65 536
// dabs: a point thrown far outside the frame by a damaged recipe must not
// stall the render. Points that are not finite are skipped.
//
// The painter walks the dabs one at a time (none is stored, so a stroke of
// far-apart points costs time, not memory); the recipe limits count them
// without walking, by the same steps.
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "recipe/MaskLayer.h"

namespace qf::BrushPath {

constexpr double kMaxDabsPerSegment = 65536;

inline double step(double r) { return std::max(0.5, 0.2 * r); }

// The number of steps a segment of that length is cut into (0 or 1: only its end).
inline double steps(double length, double r) { return std::min(std::trunc(length / step(r)), kMaxDabsPerSegment); }

// Calls first(x, y) on the first finite point, then segment(px, py, x, y) for
// each later finite point and the one before it: the walk the dabs and their
// count share.
template <typename First, typename Segment>
void forEachSegment(const QList<NPoint>& points, double w, double h, First&& first, Segment&& segment) {
    bool started = false;
    double px = 0, py = 0;
    for (const NPoint& n : points) {
        const double x = n.x * w, y = (1 - n.y) * h;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (started) {
            segment(px, py, x, y);
        } else {
            first(x, y);
            started = true;
        }
        px = x, py = y;
    }
}

// Calls visit(x, y) for each dab centre in order.
template <typename Visit>
void forEachDab(const QList<NPoint>& points, double r, double w, double h, Visit&& visit) {
    if (!std::isfinite(r)) return;
    forEachSegment(points, w, h, visit, [&](double px, double py, double x, double y) {
        const double k = steps(std::hypot(x - px, y - py), r);
        if (k < 2) {
            visit(x, y);
            return;
        }
        for (int i = 1; i <= int(k); ++i) {
            const double t = i / k;
            visit(px + t * (x - px), py + t * (y - py));
        }
    });
}

// How many dabs forEachDab visits, without visiting them.
std::int64_t dabCount(const QList<NPoint>& points, double r, double w, double h);

}  // namespace qf::BrushPath
