#pragma once
// One pixel of the working space: linear-light sRGB primaries, 32-bit float
// RGBA, premultiplied alpha, values free to leave 0..1. A row of pixels is a
// plain array of floats (r, g, b, a, r, g, b, a, …), so kernels may treat a
// `Pixel*` as `float*`.
#include <algorithm>
#include <cmath>

namespace qf::imaging {

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Pixel() = default;
    constexpr Pixel(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    Pixel operator+(const Pixel& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Pixel operator-(const Pixel& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Pixel operator*(const Pixel& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Pixel operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Pixel& operator+=(const Pixel& o) { return *this = *this + o; }
    bool operator==(const Pixel&) const = default;
};

// Rec. 709 luminance weights, the ones the working space's primaries imply.
inline constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;

inline float luminance(const Pixel& p) { return kLumaR * p.r + kLumaG * p.g + kLumaB * p.b; }

// Colour without the alpha factor; a fully transparent pixel gives black.
inline Pixel unpremultiplied(const Pixel& p) {
    if (p.a == 1.0f) return p;
    if (!(p.a > 0.0f)) return {0, 0, 0, 0};
    float k = 1.0f / p.a;
    return {p.r * k, p.g * k, p.b * k, p.a};
}
inline Pixel premultiplied(const Pixel& p) { return {p.r * p.a, p.g * p.a, p.b * p.a, p.a}; }

inline Pixel mix(const Pixel& from, const Pixel& to, float t) { return from + (to - from) * t; }

// A colour given by people or engines: linear working-space values with a
// straight (not premultiplied) alpha.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static Color gray(float v, float alpha = 1) { return {v, v, v, alpha}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    // From sRGB-encoded components (what a colour picker shows).
    static Color fromSRGB(float r, float g, float b, float a = 1);

    Pixel premultiplied() const { return {r * a, g * a, b * a, a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace qf::imaging
