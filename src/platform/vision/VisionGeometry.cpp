/*
 * Converts between bitmap pixels with rows from the top and normalised coordinates with y up, and
 * does the rectangle arithmetic on the latter. The overlap measures build on intersected and on
 * area, which is 0 for an empty rectangle, so empty input needs no special case there.
 */
#include "platform/vision/VisionGeometry.h"

#include <algorithm>

namespace qf::vision {

NormRect NormRect::intersected(const NormRect& o) const {
    const double x0 = std::max(minX(), o.minX()), x1 = std::min(maxX(), o.maxX());
    const double y0 = std::max(minY(), o.minY()), y1 = std::min(maxY(), o.maxY());
    // Rectangles that merely touch count as not overlapping; the negated tests also catch NaN.
    if (!(x1 > x0) || !(y1 > y0)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

NormRect NormRect::united(const NormRect& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    const double x0 = std::min(minX(), o.minX()), x1 = std::max(maxX(), o.maxX());
    const double y0 = std::min(minY(), o.minY()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

NormRect normalisedRect(const PixelRect& r, int width, int height) {
    const double w = std::max(width, 1), h = std::max(height, 1);
    // The bottom edge becomes y: in a bitmap 100 high, a rectangle at y = 10 with height 20 ends
    // at 30, giving 0.7.
    return {r.x / w, 1.0 - (r.y + r.height) / h, r.width / w, r.height / h};
}

PixelRect pixelRect(const NormRect& r, int width, int height) {
    return {r.x * width, (1.0 - r.y - r.height) * height, r.width * width, r.height * height};
}

NormPoint normalisedPoint(const PixelPoint& p, int width, int height) {
    const double w = std::max(width, 1), h = std::max(height, 1);
    return {p.x / w, 1.0 - p.y / h};
}

PixelPoint pixelPoint(const NormPoint& p, int width, int height) {
    return {p.x * width, (1.0 - p.y) * height};
}

bool leftToRight(const NormRect& a, const NormRect& b) {
    if (a.x != b.x) return a.x < b.x;
    return a.maxY() > b.maxY();
}

double coveredShare(const NormRect& a, const NormRect& b) {
    const double area = b.area();
    return area > 0 ? a.intersected(b).area() / area : 0;
}

double intersectionOverUnion(const NormRect& a, const NormRect& b) {
    const double inter = a.intersected(b).area();
    // The common part is in both areas, so it is taken off once.
    const double uni = a.area() + b.area() - inter;
    return uni > 0 ? inter / uni : 0;
}

}  // namespace qf::vision
