#pragma once
// The sRGB transfer curves and the HSL model every measuring engine shares,
// with fixed branch points so that all of them classify a colour alike.
#include <algorithm>
#include <cmath>

namespace qf::colormath {

// Linear light to the encoded (display) value; negative input counts as 0,
// no upper clamp. A value that is not finite counts as 0.
inline double encode(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::max(v, 0.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// encode() for per-pixel statistics, where three pow calls a pixel were
// most of the cost: on 0..1 a table over the square root of the value read
// with linear interpolation (within 1e-6 of encode(), far below an 8-bit
// step), encode() itself above 1. Negative and non-finite values alike.
inline double encodeSample(float v) {
    constexpr int kSize = 4096;
    struct Table {
        float t[kSize + 2];
        Table() {
            for (int i = 0; i <= kSize + 1; ++i) {
                const double u = double(i) / kSize;
                t[i] = float(encode(u * u));
            }
        }
    };
    static const Table table;
    // The toe, values above 1, negative and non-finite ones: exact.
    if (!(v > 0.0031308f && v <= 1.0f)) return encode(v);
    const float x = std::sqrt(v) * kSize;
    const int i = int(x);
    const float f = x - float(i);
    return double(table.t[i] + f * (table.t[i + 1] - table.t[i]));
}

// Encoded value to linear light.
inline double linear(double v) {
    if (!std::isfinite(v)) return 0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct Hsl {
    double hue = 0;         // degrees 0..360, 0 for grey
    double saturation = 0;  // 0..1
    double lightness = 0;   // 0..1
    bool grey = true;
};

// HSL of an encoded colour, each channel first clamped to at most 1. Ties
// between the largest channels take red's formula before green's.
inline Hsl hsl(double r, double g, double b) {
    r = std::min(std::isfinite(r) ? r : 0.0, 1.0);
    g = std::min(std::isfinite(g) ? g : 0.0, 1.0);
    b = std::min(std::isfinite(b) ? b : 0.0, 1.0);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double d = mx - mn;
    Hsl out;
    out.lightness = (mx + mn) / 2;
    if (d < 1e-9) return out;
    out.grey = false;
    out.saturation = out.lightness > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    if (mx == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    out.hue = 60 * h;
    return out;
}

// Rec. 709 luma of encoded values.
inline double luma(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

// A sample that is not finite reads as 0, so one bad pixel cannot poison a
// sort or a sum.
inline double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// Rounding to the nearest whole number, halves away from zero.
inline double roundHalfAway(double v) { return std::round(v); }

}  // namespace qf::colormath
