#include "engine/render/Defringe.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ImageHelpers.h"
#include "engine/render/Kernels.h"
#include "imaging/Filters.h"

namespace qf::Defringe {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

filters::ColorMatrix everyChannel(filters::Vector4 v, filters::Vector4 bias = {}) {
    filters::ColorMatrix m;
    m.r = m.g = m.b = v;
    m.bias = bias;
    return m;
}

Image fringe(const Image& image, const LensFix& lens, double purple, double green) {
    return Kernels::fringeHue(lens.purpleLo / 360, lens.purpleHi / 360, purple, lens.greenLo / 360,
                              lens.greenHi / 360, green)
        .apply(image.extent(), {image});
}

}  // namespace

double edgeRadius(double longEdge) { return std::max(2.0, 0.0015 * longEdge); }

Image edges(const Image& image, double longEdge) {
    Image lum = filters::colorMatrix(image, everyChannel({0.2126f, 0.7152f, 0.0722f, 0}));
    Image g = filters::gammaAdjust(lum, 0.45);
    Image e = filters::edges(g.clampedToExtent(), 4);
    Image d = filters::morphologyMaximum(e, edgeRadius(longEdge));
    Image s = filters::colorMatrix(d, everyChannel({3, 0, 0, 0}, {-0.15f, -0.15f, -0.15f, 0}));
    return filters::colorClamp(s).cropped(image.extent());
}

Image apply(const Image& image, const LensFix& lens, double longEdge) {
    if (!image || !(lens.purple > 0 || lens.green > 0)) return image;
    Image hue = fringe(image, lens, lens.purple / 100, lens.green / 100);
    if (!hue) return image;
    Image mask = filters::multiplyCompositing(hue, edges(image, longEdge)).cropped(image.extent());
    Image grey = filters::colorControls(image, 0);
    Image out = filters::blendWithMask(grey, image, mask).cropped(image.extent());
    return out ? out : image;
}

int strengthFor(float ratio) {
    if (!(ratio >= 0.015f)) return 0;
    double v = std::round(static_cast<double>(ratio) * 800);
    return static_cast<int>(std::clamp(v, 25.0, 100.0));
}

Strengths estimate(const Image& image, const LensFix& lens, const imaging::Context& context) {
    if (!image || image.extent().isEmpty() || image.extent().isInfinite()) return {};
    const Image small = workingCopy(image, 2000);
    const Rect x = small.extent();
    Image e = context.materialize(edges(small, std::max(x.width, x.height)), imaging::PixelFormat::RGBAf);
    auto avg = [&](const Image& img) -> float {
        auto p = context.averagePixel(img, x);
        return p ? p->r : 0.0f;
    };
    const float E = avg(e);
    if (!(E > 0.001f)) return {};
    const double around = 4 * edgeRadius(std::max(x.width, x.height));
    auto measure = [&](double purple, double green) {
        Image hue = context.materialize(fringe(small, lens, purple, green), imaging::PixelFormat::RGBAf);
        if (!hue) return 0;
        // A fringe is a thin band of its hue on an edge between areas without
        // it. The colour of the subject itself (leaves, a violet dress) is as
        // strong beside its edges as on them: counting it would grey every
        // leaf edge. Only hue standing above twice its surroundings counts.
        Image nearby = filters::gaussianBlur(hue.clampedToExtent(), around).cropped(x);
        Image twice = filters::colorMatrix(nearby, everyChannel({2, 0, 0, 0}));
        Image excess = filters::colorClamp(filters::subtractBlendMode(twice, hue)).cropped(x);
        float f = avg(filters::multiplyCompositing(excess, e).cropped(x));
        return strengthFor(f / E);
    };
    return {measure(1, 0), measure(0, 1)};
}

}  // namespace qf::Defringe
