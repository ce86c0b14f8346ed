#pragma once
// Geometry of the image graph: points, rectangles and affine transforms in
// pixel units with the origin at the bottom left and y pointing up. Pixel
// (i, j) covers [i, i+1) × [j, j+1); its centre is (i + 0.5, j + 0.5).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qf::imaging {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle with double coordinates. Infinite extents (constant colours,
// clamped images) are represented by a huge but finite rectangle so that the
// usual arithmetic (intersection, union, offsets) keeps working.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static constexpr double kInfiniteOrigin = -1125899906842624.0;  // -2^50
    static constexpr double kInfiniteSize = 2251799813685248.0;     // 2^51

    static Rect infinite() { return {kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize}; }
    static Rect fromEdges(double x0, double y0, double x1, double y1) { return {x0, y0, x1 - x0, y1 - y0}; }

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }

    // Empty: no area (also what a failed intersection gives).
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    // Infinite in either direction.
    bool isInfinite() const { return width >= kInfiniteSize / 2 || height >= kInfiniteSize / 2; }

    Rect intersected(const Rect& o) const {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return fromEdges(x0, y0, x1, y1);
    }
    Rect united(const Rect& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return fromEdges(std::min(minX(), o.minX()), std::min(minY(), o.minY()), std::max(maxX(), o.maxX()),
                         std::max(maxY(), o.maxY()));
    }
    // Grows every side by (dx, dy); negative values shrink. Infinite stays infinite.
    Rect insetBy(double dx, double dy) const {
        if (isInfinite()) return *this;
        Rect r{x + dx, y + dy, width - 2 * dx, height - 2 * dy};
        return r.isEmpty() ? Rect{} : r;
    }
    Rect outsetBy(double d) const { return insetBy(-d, -d); }
    Rect offsetBy(double dx, double dy) const {
        if (isInfinite()) return *this;
        return {x + dx, y + dy, width, height};
    }
    // The smallest rectangle on whole pixels that holds this one.
    Rect integral() const {
        if (isEmpty() || isInfinite()) return *this;
        double x0 = std::floor(x + 1e-9), y0 = std::floor(y + 1e-9);
        double x1 = std::ceil(maxX() - 1e-9), y1 = std::ceil(maxY() - 1e-9);
        return fromEdges(x0, y0, x1, y1);
    }
    bool contains(const Point& p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool contains(const Rect& r) const {
        return r.isEmpty() || (r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY());
    }
    bool operator==(const Rect&) const = default;
};

// A rectangle of whole pixels, as the renderer works on them. Edges stay
// within ±2^29, so even an infinite extent clamped to the limit has a width
// (2^30) and corners that fit in int; sums of a corner and an offset are made
// in 64 bits before they are clamped again.
struct IRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    static constexpr int kLimit = 1 << 29;

    int x0() const { return x; }
    int y0() const { return y; }
    int x1() const { return static_cast<int>(static_cast<long long>(x) + w); }
    int y1() const { return static_cast<int>(static_cast<long long>(y) + h); }
    bool empty() const { return w <= 0 || h <= 0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }

    static IRect fromEdges(long long x0, long long y0, long long x1, long long y1) {
        auto c = [](long long v) { return std::clamp<long long>(v, -kLimit, kLimit); };
        const long long a = c(x0), b = c(y0), e = c(x1), f = c(y1);
        if (e <= a || f <= b) return {};
        return {static_cast<int>(a), static_cast<int>(b), static_cast<int>(e - a), static_cast<int>(f - b)};
    }
    // The pixels a rectangle touches (outward rounding).
    static IRect covering(const Rect& r) {
        if (r.isEmpty()) return {};
        return fromEdges(static_cast<long long>(std::floor(std::max(r.minX(), -2.0 * kLimit) + 1e-9)),
                         static_cast<long long>(std::floor(std::max(r.minY(), -2.0 * kLimit) + 1e-9)),
                         static_cast<long long>(std::ceil(std::min(r.maxX(), 2.0 * kLimit) - 1e-9)),
                         static_cast<long long>(std::ceil(std::min(r.maxY(), 2.0 * kLimit) - 1e-9)));
    }
    Rect toRect() const { return {double(x), double(y), double(w), double(h)}; }

    IRect intersected(const IRect& o) const {
        return fromEdges(std::max(x0(), o.x0()), std::max(y0(), o.y0()), std::min(x1(), o.x1()),
                         std::min(y1(), o.y1()));
    }
    IRect united(const IRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return fromEdges(std::min(x0(), o.x0()), std::min(y0(), o.y0()), std::max(x1(), o.x1()),
                         std::max(y1(), o.y1()));
    }
    IRect outset(int dx, int dy) const {
        if (empty()) return {};
        return fromEdges(static_cast<long long>(x0()) - dx, static_cast<long long>(y0()) - dy,
                         static_cast<long long>(x1()) + dx, static_cast<long long>(y1()) + dy);
    }
    IRect offset(int dx, int dy) const {
        if (empty()) return {};
        return fromEdges(static_cast<long long>(x0()) + dx, static_cast<long long>(y0()) + dy,
                         static_cast<long long>(x1()) + dx, static_cast<long long>(y1()) + dy);
    }
    bool contains(const IRect& r) const {
        return r.empty() || (r.x0() >= x0() && r.x1() <= x1() && r.y0() >= y0() && r.y1() <= y1());
    }
    bool operator==(const IRect&) const = default;
};

// How resampling reads between pixel centres.
enum class Sampling { linear, nearest };

// x' = a·x + c·y + tx, y' = b·x + d·y + ty (the usual 2-D affine layout).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by `radians` (y up).
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // This transform followed by `next`.
    AffineTransform then(const AffineTransform& n) const {
        return {a * n.a + b * n.c,           a * n.b + b * n.d,           c * n.a + d * n.c,
                c * n.b + d * n.d,           tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
    AffineTransform translatedBy(double dx, double dy) const { return then(translation(dx, dy)); }
    AffineTransform scaledBy(double sx, double sy) const { return then(scale(sx, sy)); }
    AffineTransform rotatedBy(double radians) const { return then(rotation(radians)); }

    double determinant() const { return a * d - b * c; }
    bool isInvertible() const { return std::isfinite(determinant()) && std::abs(determinant()) > 1e-12; }
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool isFinite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
               std::isfinite(ty);
    }
    AffineTransform inverted() const {
        double det = determinant();
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle (infinite stays infinite).
    Rect apply(const Rect& r) const;

    bool operator==(const AffineTransform&) const = default;
};

}  // namespace qf::imaging
