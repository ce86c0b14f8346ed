/*
 * Estimates a photo's tilt in two passes over a small blurred grey copy. Sobel gradients pick out
 * the strong edges, and each near-plumb or near-level one votes for its tilt in a histogram and is
 * kept as a weighted point. The smoothed histogram peak gives a coarse angle and decides whether
 * there is an answer at all. The points of one edge family are then projected along angles around
 * that peak, and the sharpest projection gives the final angle.
 */
#include "engine/horizon/Straighten.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/Filters.h"

namespace qf::Straighten {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

constexpr int kBins = 201;  // −10.0° … +10.0° in 0.1° steps; bin 100 is level

// A pixel of the copy, y counted downward, weighted by gradient strength times its squared
// closeness to the centre line.
struct EdgePoint {
    double x, y, weight;
};

// Grey gamma-2.2 luminance of the copy, row 0 at the top; empty on failure.
std::vector<float> greyBuffer(const Image& image, int w, int h, const imaging::Context& context) {
    auto bm = context.render(image, Rect{0, 0, double(w), double(h)}, imaging::PixelFormat::RGBAf,
                             imaging::Encoding::linearSRGB, true);
    if (!bm) return {};
    std::vector<float> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const float* row = bm->row<float>(y);
        for (int x = 0; x < w; ++x) {
            const float* q = row + 4 * x;
            float l = imaging::luminance({q[0], q[1], q[2], q[3]});
            // Clamping lets NaN through, and a NaN would break the ordering that the later sort of
            // the magnitudes relies on.
            if (!std::isfinite(l)) l = 0;
            p[static_cast<std::size_t>(y) * w + x] = std::pow(std::clamp(l, 0.0f, 1.0f), 1 / 2.2f);
        }
    }
    return p;
}

}  // namespace

std::optional<Level> level(const Image& image, const imaging::Context& context) {
    const Rect e = image.extent();
    if (!image || e.isEmpty() || e.isInfinite()) return std::nullopt;
    const double W = e.width, H = e.height;
    // Only ever shrinks: 4000×3000 gives 0.16 and a 640×480 copy, while a smaller image keeps its
    // size.
    const double s = std::min(640 / std::max(W, H), 1.0);
    const Image scaled = filters::lanczosScaleTransform(image.translated(-e.x, -e.y), s, 1);
    if (!scaled) return std::nullopt;
    // Extending the border pixels outward keeps the blur from mixing in emptiness, which would
    // look like an edge along the frame; the crop makes the extent finite again.
    const Image smooth = filters::gaussianBlur(scaled.clampedToExtent(), 1.2).cropped(Rect{0, 0, s * W, s * H});
    if (!smooth) return std::nullopt;
    const int w = static_cast<int>(s * W), h = static_cast<int>(s * H);
    if (w < 33 || h < 33) return std::nullopt;

    const std::vector<float> p = greyBuffer(smooth, w, h, context);
    if (p.empty()) return std::nullopt;
    auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y) * w + x]; };

    // Sobel gradients; the border stays 0.
    const std::size_t N = static_cast<std::size_t>(w) * h;
    std::vector<float> gxs(N, 0), gys(N, 0), mag(N, 0);
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            const float gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                             (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            const float gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                             (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            gxs[i] = gx, gys[i] = gy, mag[i] = std::sqrt(gx * gx + gy * gy);
        }

    // About the strongest tenth of the pixels, never edges weaker than 0.08.
    std::vector<float> sorted = mag;
    std::sort(sorted.begin(), sorted.end());
    // The floor also keeps flat areas and the zero border out when over nine tenths of the pixels
    // have no gradient.
    const float thr = std::max(sorted[static_cast<std::size_t>(0.9 * w * h)], 0.08f);

    std::vector<double> V(kBins, 0), Hz(kBins, 0);
    std::vector<EdgePoint> vPoints, hPoints;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (!(mag[i] >= thr)) continue;
            // Falls from 1 at the centre to 0 at the left border; at three quarters of the width
            // it is 0.5, so a vertical edge there counts 0.25.
            const double wx = std::max(0.0, 1 - 2 * std::abs(double(x) / w - 0.5));
            const double wy = std::max(0.0, 1 - 2 * std::abs(double(y) / h - 0.5));
            const float theta = std::atan2(gys[i], gxs[i]);
            // Turns the gradient direction into the edge direction, folded to half a turn so that
            // dark-to-light and light-to-dark edges agree: gradients of 0° and 180° both give 90°,
            // a plumb edge.
            double d = std::fmod(theta * 180 / std::numbers::pi + 90, 180.0);
            if (d < 0) d += 180;
            if (std::abs(d - 90) <= 10) {
                // An edge at 93.2° is 3.2° off plumb and lands in bin 132; the 10° test above
                // keeps the index within 0 to 200.
                const int b = static_cast<int>(std::round((d - 90) * 10)) + 100;
                V[b] += wx * wx * mag[i];
                if (wx * wx > 0) vPoints.push_back({double(x), double(y), wx * wx * mag[i]});
                continue;
            }
            double a;
            if (d <= 10) a = d;
            else if (d >= 170) a = d - 180;
            else continue;
            const int b = static_cast<int>(std::round(a * 10)) + 100;
            Hz[b] += wy * wy * mag[i];
            if (wy * wy > 0) hPoints.push_back({double(x), double(y), wy * wy * mag[i]});
        }

    std::vector<double> c(kBins), sm(kBins, 0);
    for (int b = 0; b < kBins; ++b) c[b] = 2 * V[b] + Hz[b];
    // Sums up to seven neighbouring bins, so votes scattered by a few tenths of a degree still
    // form one peak.
    for (int b = 0; b < kBins; ++b)
        for (int j = std::max(b - 3, 0); j <= std::min(b + 3, kBins - 1); ++j) sm[b] += c[j];

    int peak = 0;
    double total = 0;
    for (int b = 0; b < kBins; ++b) {
        if (sm[b] > sm[peak]) peak = b;
        total += sm[b];
    }
    const double mean = total / kBins;
    // Zero when no strong edge lay within range; stopping here also guarantees that the family
    // chosen below has points.
    if (!(mean > 0)) return std::nullopt;
    if (sm[peak] <= 1.8 * mean) return std::nullopt;

    double off = 0;
    if (peak >= 1 && peak <= kBins - 2) {
        const double den = sm[peak - 1] - 2 * sm[peak] + sm[peak + 1];
        // Vertex of the parabola through the peak and its neighbours: sums 8, 10, 9 give −0.5 / −3
        // ≈ 0.17 bin, so a peak at bin 120 becomes about 2.02°.
        if (den != 0) off = std::clamp((sm[peak - 1] - sm[peak + 1]) * 0.5 / den, -0.5, 0.5);
    }
    const double a0 = (peak - 100 + off) / 10;

    double sumV = 0, sumH = 0;
    for (int b = 0; b < kBins; ++b) sumV += V[b], sumH += Hz[b];
    const bool vertical = sumH <= 2 * sumV;
    const std::vector<EdgePoint>& points = vertical ? vPoints : hPoints;
    const int n = vertical ? w : h;
    // Projections can be negative, so indices are shifted by half the size. With tilts of about
    // 12° at most, the tangent stays near 0.21 and the projections fit.
    const int size = 2 * n + 4 * std::max(w, h);

    // Lines tilted by the right angle fall into few bins: the largest sum of squares.
    double best = a0, bestE = -1;
    std::vector<double> acc(size);
    for (double a = a0 - 2; a <= a0 + 2; a += 0.05) {
        const double t = std::tan(a * std::numbers::pi / 180);
        std::fill(acc.begin(), acc.end(), 0.0);
        for (const EdgePoint& pt : points) {
            // Constant along an edge tilted by a: at 5°, a near-vertical edge moves about 8.75
            // pixels left over 100 rows down, which t · y makes up for.
            const double q = vertical ? pt.x + t * pt.y : pt.y - t * pt.x;
            const long i = static_cast<long>(std::round(q)) + size / 2;
            if (i >= 0 && i < size) acc[i] += pt.weight;
        }
        double E = 0;
        // Squaring rewards concentration: a weight of 10 in one bin scores 100, split evenly over
        // two only 50.
        for (double v : acc) E += v * v;
        if (E > bestE) best = a, bestE = E;
    }

    Level out;
    out.confidence = sm[peak] / mean;
    // Negated because the correction turns against the tilt: 2.04° gives −2.0. Tilts under 0.1°
    // give 0, where rounding alone would turn 0.08° into −0.1.
    out.angle = std::abs(best) < 0.1 ? 0 : std::round(-10 * best) / 10;
    return out;
}

}  // namespace qf::Straighten
