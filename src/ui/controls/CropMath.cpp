/*
 * Finds the grip for a press and computes the crop for a drag, without any state. hit() works in
 * view points, update() in fractions of the geometry box. update() starts from the rectangle at
 * the beginning of the drag and the total movement, then applies the minimum size, the ratio and
 * the photo's bounds, in that order.
 */
#include "ui/controls/CropMath.h"

#include <algorithm>
#include <cmath>

namespace qf::ui::CropMath {

namespace {
constexpr double kReach = 14;
// A fraction of the box, unlike kReach: a dragged side stops at 4% of it, before any ratio is
// applied.
constexpr double kMin = 0.04;

bool movesLeft(Grip g) { return g == Grip::w || g == Grip::nw || g == Grip::sw; }
bool movesRight(Grip g) { return g == Grip::e || g == Grip::ne || g == Grip::se; }
bool movesTop(Grip g) { return g == Grip::n || g == Grip::nw || g == Grip::ne; }
bool movesBottom(Grip g) { return g == Grip::s || g == Grip::sw || g == Grip::se; }

imaging::Rect lerp(const imaging::Rect& a, const imaging::Rect& b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.width + t * (b.width - a.width),
            a.height + t * (b.height - a.height)};
}
}  // namespace

std::optional<Grip> hit(QPointF p, const QRectF& r) {
    const double dL = std::abs(p.x() - r.left()), dR = std::abs(p.x() - r.right());
    const double dT = std::abs(p.y() - r.top()), dB = std::abs(p.y() - r.bottom());
    const bool inX = r.left() - kReach < p.x() && p.x() < r.right() + kReach;
    if (p.y() > r.top() - kReach) {
        // Corners are tested before edges because their zones overlap.
        if (dT < kReach && std::min(dL, dR) < kReach) return dL < kReach ? Grip::nw : Grip::ne;
        if (dB < kReach && std::min(dL, dR) < kReach) return dL < kReach ? Grip::sw : Grip::se;
        if (dT < kReach && inX) return Grip::n;
        if (dB < kReach && inX) return Grip::s;
        if (dL < kReach) {
            if (p.y() < r.bottom() + kReach) return Grip::w;
        } else if (dR < kReach && p.y() < r.bottom() + kReach) {
            return Grip::e;
        }
    }
    // Minimum edges inside, maximum edges outside.
    if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom()) return Grip::move;
    return std::nullopt;
}

imaging::Rect update(Grip grip, const imaging::Rect& start, QPointF delta, const GeometryLayout& layout,
                     std::optional<double> ratio) {
    imaging::Rect c;
    if (grip == Grip::move) {
        c = {start.x + delta.x(), start.y + delta.y(), start.width, start.height};
    } else {
        double left = start.minX(), right = start.maxX(), top = start.minY(), bottom = start.maxY();
        // The opposite edge limits the move: from 0.2 to 0.6, a delta of 0.5 would put left at
        // 0.7, so it stops at 0.56.
        if (movesLeft(grip)) left = std::min(start.minX() + delta.x(), start.maxX() - kMin);
        if (movesRight(grip)) right = std::max(start.maxX() + delta.x(), start.minX() + kMin);
        if (movesTop(grip)) top = std::min(start.minY() + delta.y(), start.maxY() - kMin);
        if (movesBottom(grip)) bottom = std::max(start.maxY() + delta.y(), start.minY() + kMin);
        c = {left, top, right - left, bottom - top};
        if (ratio) {
            // Converts a pixel ratio to one between fractions: 1.5 in a box of aspect 1.5 gives 1,
            // equal fractions.
            const double r = *ratio / layout.boxAspect;
            if (grip == Grip::e || grip == Grip::w) {
                const double h = c.width / r;
                // An edge grip sets one side; the other follows, centred on the starting
                // rectangle.
                c = {c.x, start.midY() - h / 2, c.width, h};
            } else if (grip == Grip::n || grip == Grip::s) {
                const double w = c.height * r;
                c = {start.midX() - w / 2, c.y, w, c.height};
            } else {
                double w = c.width, h = c.height;
                // The side too short for the ratio grows: 0.4 × 0.2 with r = 1 becomes 0.4 × 0.4.
                if (w / r > h) h = w / r;
                else w = h * r;
                // The corner opposite the grip stays fixed.
                const double x = (grip == Grip::nw || grip == Grip::sw) ? start.maxX() - w : start.minX();
                const double y = (grip == Grip::nw || grip == Grip::ne) ? start.maxY() - h : start.minY();
                c = {x, y, w, h};
            }
        }
    }
    if (Geometry::inside(c, layout.quad)) return c;
    // Stop at the photo's edge along the straight path from the start.
    double lo = 0, hi = 1;
    // Each step halves the interval, so 20 steps come within a millionth of the path. The start
    // must lie inside; lo then always marks a rectangle that fits.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        if (Geometry::inside(lerp(start, c, mid), layout.quad)) lo = mid;
        else hi = mid;
    }
    return lerp(start, c, lo);
}

}  // namespace qf::ui::CropMath
