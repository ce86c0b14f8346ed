// ImageAnalyzer::stats and AutoTone::suggest: tonal statistics of an
// analysis buffer and the tone correction suggested from them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/analysis/ColorMath.h"
#include "engine/source/ImageAnalyzer.h"

namespace qf {

using namespace colormath;

ImageStats ImageAnalyzer::stats(const PixelBuffer& buffer) {
    ImageStats out;
    const std::int64_t n = buffer.width * buffer.height;
    if (n < 1 || buffer.pixels.size() < std::size_t(n * 4)) return out;

    std::vector<double> lumas(static_cast<std::size_t>(n));
    double lumaSum = 0, satSum = 0;
    std::int64_t high = 0, low = 0, skin = 0, sky = 0, foliage = 0;
    const std::int64_t skyRows = buffer.height / 2;
    for (std::int64_t y = 0; y < buffer.height; ++y)
        for (std::int64_t x = 0; x < buffer.width; ++x) {
            const float* p = buffer.pixel(x, y);
            const double R = encodeSample(p[0]), G = encodeSample(p[1]), B = encodeSample(p[2]);
            const double l = luma(R, G, B);
            lumas[std::size_t(y * buffer.width + x)] = l;
            lumaSum += l;
            const double m = std::max({R, G, B});
            if (m >= 0.985) ++high;
            if (m <= 0.015) ++low;
            const Hsl c = hsl(R, G, B);
            if (c.grey) continue;
            satSum += c.saturation;
            const double h = c.hue, S = c.saturation, L = c.lightness;
            if (h >= 5 && h <= 45 && S > 0.15 && S < 0.7 && L > 0.2 && L < 0.85)
                ++skin;
            else if (y < skyRows && h >= 195 && h <= 235 && S > 0.28 && L > 0.45)
                ++sky;
            else if (h >= 70 && h <= 160 && S > 0.2)
                ++foliage;
        }
    // The percentiles are ranks of the sorted lumas: each is selected in
    // ascending order from what lies above the previous one, which gives the
    // same values as sorting everything at a fraction of the cost.
    const std::pair<double, double*> ranks[] = {{0.005, &out.p05}, {0.01, &out.p1},  {0.05, &out.p5},
                                                {0.1, &out.p10},   {0.5, &out.p50},  {0.9, &out.p90},
                                                {0.95, &out.p95},  {0.98, &out.p98}, {0.99, &out.p99},
                                                {0.995, &out.p995}};
    auto from = lumas.begin();
    for (const auto& [q, field] : ranks) {
        const auto at = lumas.begin() + std::min<std::int64_t>(n - 1, std::int64_t(q * double(n - 1)));
        if (at >= from) {
            std::nth_element(from, at, lumas.end());
            from = at + 1;
        }
        *field = *at;
    }
    const double N = double(n);
    out.mean = lumaSum / N;
    out.clippedHighlights = double(high) / N;
    out.clippedShadows = double(low) / N;
    out.skin = double(skin) / N;
    out.sky = double(sky) / N;
    out.foliage = double(foliage) / N;
    out.meanSaturation = satSum / N;
    const ColorTriple neutral = neutralEstimate(buffer);
    const double g = neutral[1] > 0 ? neutral[1] : 1;
    out.castR = std::isfinite(neutral[0] / g) ? neutral[0] / g : 1;
    out.castB = std::isfinite(neutral[2] / g) ? neutral[2] / g : 1;
    return out;
}

namespace {

double round20(double x) { return std::round(20 * x) / 20; }

}  // namespace

AutoTone AutoTone::suggest(const ImageStats& stats, const std::vector<float>& maxLinear) {
    auto blown = [&](double x) -> double {
        if (maxLinear.empty()) return 0;
        const float threshold = float(0.985 / std::exp2(x));
        const auto it = std::lower_bound(maxLinear.begin(), maxLinear.end(), threshold);
        return double(maxLinear.end() - it) / double(maxLinear.size());
    };
    AutoTone t;
    std::vector<double> faceLumas;
    for (const FaceInfo& f : stats.faces)
        if (f.rect.width() > 0.015) faceLumas.push_back(finiteOr0(f.luma));
    const bool faces = !faceLumas.empty();
    double m = 0;
    if (faces) {
        std::sort(faceLumas.begin(), faceLumas.end());
        m = faceLumas[faceLumas.size() / 2];
    }

    double ev = 0;
    bool positive = false;
    if (faces && m < 0.42) {
        ev = std::min(0.6 * std::log2(0.19599417930148813 / std::max(linear(std::max(m, 0.01)), 0.0001)), 0.5);
        positive = true;
    } else if (!faces && stats.p99 < 0.8) {
        ev = std::min(0.6 * std::log2(0.7874122893956174 / std::max(linear(std::max(stats.p99, 0.02)), 0.0001)),
                      0.6);
        positive = true;
    } else if (!faces && stats.p50 < 0.2 && stats.clippedHighlights < 0.005) {
        ev = 0.25;
        positive = true;
    }
    if (!std::isfinite(ev)) ev = 0, positive = false;

    bool skipPeople = false;
    if (!positive) {
        ev = 0;
        if (stats.clippedHighlights > 0.05) ev = -0.2, skipPeople = true;
    } else {
        const double limit = std::max(1.3 * blown(0), 0.01);
        if (blown(ev) > limit) {
            double lo = 0, hi = ev;
            for (int i = 0; i < 20; ++i) {
                const double mid = (lo + hi) / 2;
                if (blown(mid) <= limit)
                    lo = mid;
                else
                    hi = mid;
            }
            ev = lo;
        }
    }
    if (!skipPeople && faces && ev > 0.1 && stats.peopleCoverage > 0.02) {
        t.peopleExposure = round20(std::min(1.2 * ev, 0.8));
        ev = 0.35 * ev;
    }
    t.exposure = round20(ev);

    const double g = std::exp2(t.exposure);
    const double A = std::min(encode(g * linear(stats.p05)), 1.0);
    const double B = std::min(encode(g * linear(stats.p10)), 1.0);
    const double C = std::min(encode(g * linear(stats.p90)), 1.0);
    const double span = C - B;

    const double hb = blown(t.exposure), ch = stats.clippedHighlights;
    if (hb <= 0.005 && ch <= 0.005)
        t.highlights = t.exposure > 0.15 ? -10 : 0;
    else {
        const double v = 800 * std::max(hb, ch) + 10;
        t.highlights = v < 40 ? -v : -40;
    }
    t.shadows = B < 0.08 ? std::min((0.12 - B) * 300, 25.0) : 0;
    if (stats.clippedShadows > 0.02)
        t.blacks = std::min(stats.clippedShadows * 400, 15.0);
    else if (A > 0.08)
        t.blacks = -std::min((A - 0.05) * 200, 15.0);
    t.contrast = span < 0.4 ? std::min((0.5 - span) * 60, 12.0) : 0;
    t.vibrance = stats.meanSaturation < 0.13 && stats.p50 <= 0.55 ? 10 : 0;
    t.dehaze = A > 0.15 && span < 0.35 ? 8 : 0;
    for (double* v : {&t.highlights, &t.shadows, &t.whites, &t.blacks, &t.contrast, &t.vibrance, &t.saturation,
                      &t.clarity, &t.dehaze})
        *v = std::round(finiteOr0(*v));
    return t;
}

}  // namespace qf
