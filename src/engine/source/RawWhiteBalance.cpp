/*
 * Finds a neutral white balance by trial measurements. In each round solve() measures the current
 * point, has errorsOf() turn the colour into two logarithmic errors, and estimates one slope per
 * error from a probe. Temperature and tint are corrected separately, and both steps take effect
 * together at the end of the round.
 */
#include "engine/source/RawWhiteBalance.h"

#include <algorithm>
#include <cmath>

namespace qf::RawWhiteBalance {

Errors errorsOf(const ColorTriple& rgb) {
    auto floor = [](double v) { return std::isnan(v) || v <= 1e-5 ? 1e-5 : v; };
    const double r = floor(rgb[0]), g = floor(rgb[1]), b = floor(rgb[2]);
    // Equal channels give 0 for both errors. For (0.2, 0.4, 0.4) both are ln 2, about 0.69.
    return {std::log(b / r), std::log(g * g / (r * b))};
}

std::optional<imaging::TemperatureTint> solve(double startKelvin, double startTint, const Measure& measure) {
    constexpr double kMinMired = 1e6 / 12000.0, kMaxMired = 1e6 / 2000.0;
    // The point is kept in kelvin too, so that a start that already meets
    // the tolerance comes back exactly as given.
    double kelvin = startKelvin > 1000 ? startKelvin : 1000.0;
    double m = 1e6 / kelvin;
    double tint = std::isfinite(startTint) ? startTint : 0.0;

    auto evaluate = [&](double k, double t) -> std::optional<Errors> {
        auto rgb = measure(k, t);
        if (!rgb) return std::nullopt;
        return errorsOf(*rgb);
    };

    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        const std::optional<Errors> e = evaluate(kelvin, tint);
        if (!e) return std::nullopt;
        if (std::abs(e->blueRed) < 0.01 && std::abs(e->greenMagenta) < 0.01) return imaging::TemperatureTint{kelvin, tint};
        // At 5000 K m is 200, so this probe measures 205 mireds, about 4878 K.
        const std::optional<Errors> temperatureProbe = evaluate(1e6 / (m + 5), tint);
        const std::optional<Errors> tintProbe = evaluate(kelvin, tint + 4);
        double nextM = m, nextTint = tint;
        if (temperatureProbe) {
            const double d = temperatureProbe->blueRed - e->blueRed;
            // With an error of 0.2 and a probe error of 0.15, d is -0.05, the slope -0.01 per
            // mired and the step -20, so m rises by 20. A zero d gives an infinite or NaN step,
            // which the next line discards.
            const double step = e->blueRed / (d / 5);
            if (std::abs(d) > 1e-5 && std::isfinite(step)) nextM = m - std::clamp(step, -80.0, 80.0);
        }
        if (tintProbe) {
            const double d = tintProbe->greenMagenta - e->greenMagenta;
            const double step = e->greenMagenta / (d / 4);
            if (std::abs(d) > 1e-5 && std::isfinite(step)) nextTint = tint - std::clamp(step, -40.0, 40.0);
        }
        const double clamped = std::clamp(nextM, kMinMired, kMaxMired);
        if (clamped != m) {
            m = clamped;
            kelvin = 1e6 / m;
        }
        tint = std::clamp(nextTint, -150.0, 150.0);
    }
    return imaging::TemperatureTint{kelvin, tint};
}

}  // namespace qf::RawWhiteBalance
