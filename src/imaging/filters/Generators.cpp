/*
 * Makes linear and radial gradients and per-pixel noise as pointwise nodes with no inputs and
 * infinite extent. Each public function captures its parameters in a lambda that fills a span of n
 * pixels of row y from x, computing each value from the pixel's own position, so spans may come in
 * any order or split. The gradients reject non-finite parameters with an empty Image, convert to
 * float and premultiply before the lambda is built, then mix by a t clamped to 0…1.
 */
#include "imaging/filters/Generators.h"

#include <cmath>
#include <cstdint>

#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

bool finite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

f4 premulOf(const Color& c) { return f4{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// One position → 64 well-mixed bits (SplitMix64's finaliser).
inline std::uint64_t hashPosition(int x, int y) {
    // Going through uint32 keeps a negative y from sign-extending over x's half, so distinct (x,
    // y) pairs start from distinct z.
    std::uint64_t z = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) ^
                      static_cast<std::uint32_t>(y);
    // Without this offset position (0, 0) would hash to 0, which the steps below leave unchanged.
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

Image linearGradient(Point p0, Point p1, const Color& c0, const Color& c1) {
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y) || !finite(c0) ||
        !finite(c1))
        return {};
    // Dividing by the squared length makes t a plain dot product: from (0, 0) to (4, 0), ux = 0.25
    // and pixel 1, centred at 1.5, gets t = 0.375. Coincident points give t = 0, hence c0
    // everywhere.
    double dx = p1.x - p0.x, dy = p1.y - p0.y, len2 = dx * dx + dy * dy;
    float ux = len2 > 0 ? static_cast<float>(dx / len2) : 0.0f, uy = len2 > 0 ? static_cast<float>(dy / len2) : 0.0f;
    float ox = static_cast<float>(p0.x), oy = static_cast<float>(p0.y);
    f4 a = premulOf(c0), b = premulOf(c1);
    return Image(makePointwise(
        "linearGradient", Rect::infinite(), {},
        [=](const float* const*, float* out, int x, int y, int n) {
            float py = static_cast<float>(y) + 0.5f - oy;
            for (int i = 0; i < n; ++i) {
                float t = (static_cast<float>(x + i) + 0.5f - ox) * ux + py * uy;
                t = t > 0 ? (t < 1 ? t : 1) : 0;
                store4(out + 4 * i, a + (b - a) * t);
            }
        },
        true));
}

Image radialGradient(Point c, double radius0, double radius1, const Color& c0, const Color& c1) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(radius0) || !std::isfinite(radius1) ||
        !finite(c0) || !finite(c1))
        return {};
    float r0 = static_cast<float>(radius0), r1 = static_cast<float>(radius1);
    float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
    f4 a = premulOf(c0), b = premulOf(c1);
    return Image(makePointwise(
        "radialGradient", Rect::infinite(), {},
        [=](const float* const*, float* out, int x, int y, int n) {
            float dy = static_cast<float>(y) + 0.5f - cy;
            for (int i = 0; i < n; ++i) {
                float dx = static_cast<float>(x + i) + 0.5f - cx;
                float d = std::sqrt(dx * dx + dy * dy);
                // Works for r1 < r0 too: radii 10 and 4 at d = 7 give -3 / -6 = 0.5. Radii equal
                // as floats would divide by zero, so they make a hard edge instead.
                float t = r1 != r0 ? (d - r0) / (r1 - r0) : (d >= r1 ? 1.0f : 0.0f);
                t = t > 0 ? (t < 1 ? t : 1) : 0;
                store4(out + 4 * i, a + (b - a) * t);
            }
        },
        true));
}

Image randomGenerator() {
    return Image(makePointwise(
        "random", Rect::infinite(), {},
        [](const float* const*, float* out, int x, int y, int n) {
            constexpr float kScale = 1.0f / 2097152.0f;  // 21 bits a channel
            for (int i = 0; i < n; ++i) {
                std::uint64_t h = hashPosition(x + i, y);
                // The half step keeps values off 0 and 1; the largest, 2097151.5, still fits a
                // float exactly.
                out[4 * i + 0] = (static_cast<float>(h & 0x1FFFFF) + 0.5f) * kScale;
                out[4 * i + 1] = (static_cast<float>((h >> 21) & 0x1FFFFF) + 0.5f) * kScale;
                out[4 * i + 2] = (static_cast<float>((h >> 42) & 0x1FFFFF) + 0.5f) * kScale;
                out[4 * i + 3] = 1.0f;
            }
        },
        true));
}

}  // namespace qf::imaging::filters
