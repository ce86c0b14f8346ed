/*
 * Works in two passes: the first stores each pixel's luminance and finds the median, the second
 * sums the usable pixels twice, once plainly and once weighted towards bright, nearly grey ones.
 * Each set of sums becomes red and blue ratios to green, which are then mixed.
 */
#include "engine/source/ImageAnalyzer.h"

#include "engine/analysis/ColorMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qf::ImageAnalyzer {
namespace {

double luminance(const float* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

}  // namespace

ColorTriple neutralEstimate(const PixelBuffer& buffer) {
    const std::int64_t n = buffer.width * buffer.height;
    if (n <= 0 || buffer.pixels.size() < std::size_t(n * 4)) return {1, 1, 1};

    std::vector<double> lum(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        // A NaN would break the sort's ordering: it sorts first and counts for nothing.
        const double y = luminance(buffer.pixels.data() + i * 4);
        lum[std::size_t(i)] = std::isnan(y) ? -HUGE_VAL : y;
    }
    // Selecting the median reorders its input, so it works on a copy; the second pass needs lum in
    // pixel order.
    std::vector<double> sorted = lum;
    const auto middle = sorted.begin() + n / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    const double median = *middle;

    double SR = 0, SG = 0, SB = 0, C = 0, WR = 0, WG = 0, WB = 0, W = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const float* p = buffer.pixels.data() + i * 4;
        const double R = p[0], G = p[1], B = p[2], Y = lum[std::size_t(i)];
        const double mx = std::max({R, G, B}), mn = std::min({R, G, B});
        if (!std::isfinite(R) || !std::isfinite(G) || !std::isfinite(B)) continue;
        if (mx > 0.97 || Y < 0.01) continue;
        SR += R, SG += G, SB += B, C += 1;
        // The median covers the whole buffer, including pixels skipped above.
        if (Y >= median) {
            const double Mx = colormath::encodeSample(float(mx)), Mn = colormath::encodeSample(float(mn));
            // Saturation is judged on encoded values, and the weight falls linearly to 0 at 0.3: a
            // maximum of 0.8 and minimum of 0.68 give 0.15, so weight 0.5.
            const double sigma = (Mx - Mn) / std::max(Mx, 0.0001);
            if (sigma < 0.3) {
                const double w = 1 - sigma / 0.3;
                WR += w * R, WG += w * G, WB += w * B, W += w;
            }
        }
    }
    double gr = 1, gb = 1;
    if (C > 0) {
        gr = SR / std::max(SG, 1e-6);
        gb = SB / std::max(SG, 1e-6);
    }
    // W is a sum of weights, not a pixel count: among 1000 pixels, 40 of weight 0.5 reach just 20,
    // which is not enough.
    if (W > 0.02 * double(n)) {
        const double wr = WR / std::max(WG, 1e-6), wb = WB / std::max(WG, 1e-6);
        return {0.35 * gr + 0.65 * wr, 1, 0.35 * gb + 0.65 * wb};
    }
    return {gr, 1, gb};
}

}  // namespace qf::ImageAnalyzer
