/*
 * Corrects lens faults by reading each output pixel from a computed place in the source, and
 * searches for the red and blue scales that best line up with green. apply() turns the sliders
 * into WarpParams, asks zoom() for a scale that suits the distortion, and runs lensWarp over the
 * frame. estimateCA() works apart from that, on a small high-pass copy that caMismatch scores for
 * each trial. Both paths go through radialScale, so an estimate is in the same units as caRed and
 * caBlue.
 */
#include "engine/render/LensCorrect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/ImageHelpers.h"
#include "imaging/Filters.h"
#include "imaging/Kernel.h"

namespace qf::LensCorrect {

using imaging::GeneralKernel;
using imaging::Image;
using imaging::Pixel;
using imaging::Point;
using imaging::Rect;
using imaging::Sampler;

namespace {

// Slider 100 gives 0.997 and −100 gives 1.003, a shift of 0.3 % of the distance from the centre.
double radialScale(double slider) { return 1 - 3e-5 * slider; }

// hd is half the frame's diagonal in pixels and the unit of radius, so a corner lies at radius 1
// and the coefficients act alike at any frame size.
struct WarpParams {
    Point ctr;
    double hd, k, zoom, sr, sb, vig, ex;
};

GeneralKernel lensWarp(const WarpParams& w) {
    return GeneralKernel::perPixel("lensWarp", 1, [w](Point p, const Sampler* in) {
        const Sampler& img = in[0];
        const double dx = (p.x - w.ctr.x) / w.hd, dy = (p.y - w.ctr.y) / w.hd;
        // The mapping runs from output to source: f above 1 reads further out, which draws the
        // picture smaller.
        const double f = (1 + w.k * (dx * dx + dy * dy)) * w.zoom;
        const double qx = dx * f, qy = dy * f;
        Pixel g = img.sample(w.ctr.x + qx * w.hd, w.ctr.y + qy * w.hd);
        Pixel r = img.sample(w.ctr.x + qx * w.sr * w.hd, w.ctr.y + qy * w.sr * w.hd);
        Pixel b = img.sample(w.ctr.x + qx * w.sb * w.hd, w.ctr.y + qy * w.sb * w.hd);
        const double radius = std::min(std::sqrt(qx * qx + qy * qy), 1.5);
        // The gain follows the source radius, after distortion and zoom. The centre keeps gain 1;
        // vig 1.5 gives about 2.83 at radius 1.
        const float gain = static_cast<float>(std::exp2(w.vig * std::pow(radius, w.ex)));
        return Pixel{r.r * gain, g.g * gain, b.b * gain, g.a};
    });
}

// caMismatch: (red or blue at the radially scaled position − green here)².
GeneralKernel caMismatch(Point ctr, double s, int which) {
    return GeneralKernel::perPixel("caMismatch", 1, [=](Point p, const Sampler* in) {
        const Sampler& hp = in[0];
        Pixel g = hp.sample(p);
        Pixel o = hp.sample(ctr.x + (p.x - ctr.x) * s, ctr.y + (p.y - ctr.y) * s);
        float c = which == 0 ? o.r : o.b;
        float e = (c - g.g) * (c - g.g);
        return Pixel{e, e, e, 1.0f};
    });
}

}  // namespace

double zoom(double k, double width, double height) {
    if (k == 0 || !(width > 0) || !(height > 0)) return 1;
    const double a = width / 2, b = height / 2, R = std::sqrt(a * a + b * b);
    const double inf = std::numeric_limits<double>::infinity();
    // Symmetry lets one quarter of the border stand for the rest. Each point, moved by f and z,
    // must stay within a and b: for k = 0.18 the corner has f = 1.18, so z comes down to about
    // 0.85.
    double z = inf;
    for (int i = 0; i <= 64; ++i) {
        double x = a * i / 64;
        double f = 1 + k * ((x / R) * (x / R) + (b / R) * (b / R));
        if (f > 0.05) z = std::min({z, x == 0 ? inf : a / (x * f), 1 / f});
        double y = b * i / 64;
        f = 1 + k * ((a / R) * (a / R) + (y / R) * (y / R));
        if (f > 0.05) z = std::min({z, 1 / f, y == 0 ? inf : b / (y * f)});
    }
    return std::isfinite(z) ? z : 1;
}

Image apply(const LensFix& lens, const Image& image) {
    if (!image || (lens.distortion == 0 && lens.vignette == 0 && lens.caRed == 0 && lens.caBlue == 0)) return image;
    const Rect e = image.extent();
    if (e.isEmpty() || e.isInfinite()) return image;
    WarpParams w;
    w.ctr = {e.midX(), e.midY()};
    w.hd = 0.5 * std::sqrt(e.width * e.width + e.height * e.height);
    w.k = -lens.distortion / 100 * 0.18;
    w.zoom = zoom(w.k, e.width, e.height);
    w.sr = radialScale(lens.caRed);
    w.sb = radialScale(lens.caBlue);
    w.vig = lens.vignette / 100 * 1.5;
    // Midpoints 0, 50 and 100 give exponents 1, 2 and 5; a higher one holds the change closer to
    // the corners.
    w.ex = 1 + 4 * (lens.vignetteMid / 100) * (lens.vignetteMid / 100);

    // Largest radial shift found at 21 radii, from the centre to just past the corner, for the
    // smaller and larger of the red and blue scales. It sizes the source area requested around
    // each tile: reach 0.01 with hd 3000 asks for 34 pixels.
    double reach = 0;
    for (double s : {std::min(w.sr, w.sb), std::max(w.sr, w.sb)})
        for (int i = 0; i <= 20; ++i) {
            double t = 1.05 * i / 20;
            reach = std::max(reach, std::abs(s * w.zoom * t * (1 + w.k * t * t) - t));
        }
    const double margin = 4 + w.hd * reach;
    Image out = lensWarp(w).apply(e, {image.clampedToExtent()},
                                  [margin](int, const Rect& dest) { return dest.outsetBy(margin); });
    return out ? out.cropped(e) : image;
}

Aberration estimateCA(const Image& image, const imaging::Context& context) {
    if (!image || image.extent().isEmpty() || image.extent().isInfinite()) return {};
    Image small = imaging::filters::linearToSRGBToneCurve(workingCopy(image, 2400));
    if (!small) return {};
    Image blurred = PortraitRetouch::blur(small, 2);
    // Rendered once: every trial below reads the same high-pass pixels.
    Image hp = context.materialize(imaging::filters::differenceBlendMode(small, blurred).cropped(small.extent()),
                                   imaging::PixelFormat::RGBAf);
    if (!hp) return {};
    const Rect x = hp.extent();
    const Point ctr{x.midX(), x.midY()};
    // Scoring leaves out 1 % at each side; even at scale 1.003 the samples from this area stay
    // inside the high-pass image.
    const Rect m{x.minX() + 0.01 * x.width, x.minY() + 0.01 * x.height, x.width * 0.98, x.height * 0.98};
    const Image clamped = hp.clampedToExtent();

    auto mismatch = [&](int v, int which) -> double {
        Image e = caMismatch(ctr, radialScale(v), which).apply(m, {clamped}, [x](int, const Rect&) { return x; });
        // A failed trial scores infinity, so it can never replace the best one.
        if (!e) return std::numeric_limits<double>::infinity();
        auto px = context.averagePixel(e, m);
        return px ? px->r : std::numeric_limits<double>::infinity();
    };
    auto best = [&](int which) {
        double mBest = mismatch(0, which);
        int vBest = 0;
        for (int v = -100; v <= 100; v += 10) {
            if (v == 0) continue;
            double mm = mismatch(v, which);
            if (mm < mBest) mBest = mm, vBest = v;
        }
        // The centre of the fine search is fixed here because vBest may change inside the loop. A
        // coarse winner of 30 leads to trials from 22 to 38 in steps of 2.
        const int c = vBest;
        for (int v = c - 8; v <= c + 8; v += 2) {
            if (v == c || std::abs(v) > 100) continue;
            double mm = mismatch(v, which);
            if (mm < mBest) mBest = mm, vBest = v;
        }
        double m0 = mismatch(0, which);
        if (!(m0 > 0)) return vBest;
        // A gain under 1 % counts as noise: a mismatch falling from 0.001 to 0.000995 gives 0,
        // while 0.00098 keeps the trial value.
        return (m0 - mBest) / m0 < 0.01 ? 0 : vBest;
    };
    return {best(0), best(1)};
}

}  // namespace qf::LensCorrect
