// Automatic clone source for a new heal stroke.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/heal/Healer.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"

namespace qf::Healer {

using imaging::Bitmap;
using imaging::Image;

namespace {

// Long edge of the copy the search works on, so its cost does not grow with the photo; smaller
// photos keep their size.
constexpr double kWorkEdge = 800;
constexpr double kFactors[] = {1.9, 2.4, 3.1, 4.0};
// In 8-bit levels summed over red, green and blue, after the distance penalty: roughly nine levels
// a channel.
constexpr double kGoodEnough = 28.0;

// The photo at w × h as 8-bit sRGB RGBA, rows from the top.
std::optional<Bitmap> workingCopy(const Bitmap& bitmap, int w, int h) {
    Image im = Image::fromBitmap(bitmap);
    if (!im) return std::nullopt;
    if (w != bitmap.width || h != bitmap.height) {
        const double sx = double(w) / bitmap.width, sy = double(h) / bitmap.height;
        // Takes the vertical scale and an aspect for the horizontal one: sy · (sx / sy) = sx. The
        // two differ slightly because w and h are rounded separately.
        im = imaging::filters::lanczosScaleTransform(im, sy, sx / sy);
    }
    static const imaging::Context context;
    return context.render(im, {0, 0, double(w), double(h)}, imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB);
}

void printScore(double score) {
    // The text has no terminating zero, hence the explicit length when printing.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, score);
    if (ec != std::errc()) return;
    std::printf("HEAL best score %.*s\n", int(end - text), text);
    std::fflush(stdout);
}

}  // namespace

std::optional<NPoint> chooseSource(const BrushStroke& stroke, const Bitmap& bitmap) {
    if (bitmap.empty() || stroke.points.isEmpty()) return std::nullopt;
    const double s = std::min(kWorkEdge / std::max(bitmap.width, bitmap.height), 1.0);
    const int w = std::max(8, int(s * bitmap.width)), h = std::max(8, int(s * bitmap.height));

    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const NPoint& p : stroke.points) {
        const double x = p.x * w, y = p.y * h;
        // Must come before the casts to int below, which are undefined for NaN or infinity.
        if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const double e = std::max((x1 - x0) / 2, (y1 - y0) / 2);
    // Brush radius as a share of the long edge, plus half the longer side of the points' box: at
    // 800 × 533, radius 0.02 and a stroke 100 pixels wide give 18.4 + 50 = 68.4.
    const double R = stroke.radius * std::max(w, h) * 1.15 + e;
    // A region as wide as the photo leaves no room for a candidate disc.
    if (!(R > 0) || 2 * std::trunc(R) >= std::min(w, h)) return std::nullopt;
    const double midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    const int cx = int(std::trunc(midX)), cy = int(std::trunc(midY)), ri = int(std::trunc(R));

    const std::optional<Bitmap> canvas = workingCopy(bitmap, w, h);
    if (!canvas) return std::nullopt;

    // The band of surroundings just outside the stroke's region.
    struct Offset {
        int dx, dy;
    };
    std::vector<Offset> ring;
    // About ten samples per radius keep the ring's size nearly constant for large strokes: R =
    // 68.4 gives step 6, K 102.
    const int step = std::max(1, int(R / 10)), K = int(1.5 * R);
    for (int dy = -K; dy <= K; dy += step)
        for (int dx = -K; dx <= K; dx += step) {
            const double d = std::hypot(dx, dy);
            if (d > R && d <= 1.5 * R) ring.push_back({dx, dy});
        }

    auto pixel = [&](int x, int y) { return canvas->row<std::uint8_t>(y) + 4 * x; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };

    bool found = false;
    double best = 0;
    NPoint offset;
    for (int a = 0; a < 8; ++a) {
        const double theta = a * M_PI / 4;
        for (double m : kFactors) {
            const int ox = int(std::trunc(R * std::cos(theta) * m)), oy = int(std::trunc(R * std::sin(theta) * m));
            const int qx = cx + ox, qy = cy + oy;
            // Only the disc must fit; ring samples past the photo's edge are dropped below.
            if (qx - ri < 0 || qy - ri < 0 || qx + ri >= w || qy + ri >= h) continue;
            double sum = 0;
            int count = 0;
            for (const Offset& o : ring) {
                const int px = cx + o.dx, py = cy + o.dy, sx = qx + o.dx, sy = qy + o.dy;
                // Also drops source samples lying in the stroke's own region, which near
                // candidates' rings reach. The bounds tests guard pixel(), which checks nothing.
                if (!inside(px, py) || !inside(sx, sy) || std::hypot(sx - midX, sy - midY) <= R) continue;
                const std::uint8_t *p = pixel(px, py), *q = pixel(sx, sy);
                sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                ++count;
            }
            // Too few pairs prove nothing; this also stops an empty ring from dividing by zero.
            if (count <= 0.4 * ring.size()) continue;
            // Favours near sources: a mean difference of 24 scores 27.6 at 1.9 and passes, but
            // 31.7 at 4.0 and fails.
            const double score = (1 + 0.08 * m) * (sum / count);
            if (!found || score < best) {
                found = true;
                best = score;
                // From stroke to source, y downwards; cloneShift negates x and flips y to move the
                // source back.
                offset = {double(ox) / w, double(oy) / h};
            }
        }
    }
    if (!found) return std::nullopt;
    if (std::getenv("QF_HEAL_DEBUG")) printScore(best);
    if (best < kGoodEnough) return offset;
    return std::nullopt;
}

}  // namespace qf::Healer
