#pragma once
// Reading materialised pixels: whole pixels and bilinear samples, with
// transparent black outside the view.
#include <cmath>

#include "imaging/graph/Node.h"
#include "imaging/graph/Simd.h"

namespace qf::imaging::detail {

inline f4 pixelAt(const ConstView& v, int x, int y) {
    if (x < v.rect.x0() || x >= v.rect.x1() || y < v.rect.y0() || y >= v.rect.y1()) return f4{0, 0, 0, 0};
    return load4(v.at(x, y));
}

// The bilinear blend of the pixel pairs at p0 (row j) and p1 (row j + 1),
// tx across and ty up.
inline f4 bilinearBetween(const float* p0, const float* p1, float tx, float ty) {
    f4 a = load4(p0), b = load4(p0 + 4), c = load4(p1), d = load4(p1 + 4);
    f4 lo = a + (b - a) * tx, hi = c + (d - c) * tx;
    return lo + (hi - lo) * ty;
}

// Bilinear sample at graph coordinates (X, Y); pixel (i, j) has its centre
// at (i + 0.5, j + 0.5).
inline f4 bilinearAt(const ConstView& v, double X, double Y) {
    double u = X - 0.5, w = Y - 0.5;
    double fu = std::floor(u), fw = std::floor(w);
    if (!(fu > -1e9 && fu < 1e9 && fw > -1e9 && fw < 1e9)) return f4{0, 0, 0, 0};
    int i = static_cast<int>(fu), j = static_cast<int>(fw);
    float tx = static_cast<float>(u - fu), ty = static_cast<float>(w - fw);
    const IRect& r = v.rect;
    if (i >= r.x0() && i + 1 < r.x1() && j >= r.y0() && j + 1 < r.y1())
        return bilinearBetween(v.at(i, j), v.at(i, j + 1), tx, ty);
    f4 a = pixelAt(v, i, j), b = pixelAt(v, i + 1, j), c = pixelAt(v, i, j + 1), d = pixelAt(v, i + 1, j + 1);
    f4 lo = a + (b - a) * tx, hi = c + (d - c) * tx;
    return lo + (hi - lo) * ty;
}

inline f4 nearestAt(const ConstView& v, double X, double Y) {
    double fu = std::floor(X), fw = std::floor(Y);
    if (!(fu > -1e9 && fu < 1e9 && fw > -1e9 && fw < 1e9)) return f4{0, 0, 0, 0};
    return pixelAt(v, static_cast<int>(fu), static_cast<int>(fw));
}

}  // namespace qf::imaging::detail
