/*
 * Converts between sliders and channel gains through exponentials and their logarithms.
 */
#include "engine/render/WhiteBalance.h"

#include <algorithm>
#include <cmath>

namespace qf::WhiteBalance {

Gains gains(double temperature, double tint) {
    double r = std::exp(0.005 * temperature + 0.004 * tint);
    double g = std::exp(-0.004 * tint);
    double b = std::exp(0.004 * tint - 0.005 * temperature);
    double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    return {r / l, g / l, b / l};
}

// Solves the unnormalised gains for equal channels; the shared luminance divisor cancels. For
// (0.5, 0.5, 0.4), ln b - ln r is -0.223, giving temperature -22.3 and tint 13.9.
Sliders neutralize(double r, double g, double b) {
    auto ln = [](double v) { return std::log(v > 0.00001 ? v : 0.00001); };  // NaN counts as dark too
    double lr = ln(r), lg = ln(g), lb = ln(b);
    auto limit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -100.0, 100.0); };
    return {limit((lb - lr) / 0.01), limit((2 * lg - lr - lb) / 0.016)};
}

}  // namespace qf::WhiteBalance
