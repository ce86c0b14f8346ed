// The quick face fixes: blemishes, under-eyes, eyes and teeth, each blended
// through its part mask. Values at or below 0 (or not a number) switch a fix
// off; above 100 act as 100.
#include <algorithm>
#include <cmath>

#include "engine/portrait/PortraitRetouch.h"
#include "engine/render/ImageHelpers.h"
#include "engine/render/StageEngines.h"
#include "imaging/Filters.h"

namespace qf {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// clamp(g × Y + b, 0, 1) as an opaque grey.
Image luma(const Image& image, double gain, double bias) {
    filters::ColorMatrix m;
    const float r = float(0.2126 * gain), g = float(0.7152 * gain), b = float(0.0722 * gain), c = float(bias);
    m.r = m.g = m.b = {r, g, b, 0};
    m.a = {0, 0, 0, 0};
    m.bias = {c, c, c, 1};
    return filters::colorClamp(filters::colorMatrix(image, m));
}

Image negated(const Image& image) {
    filters::ColorMatrix m;
    m.r = {-1, 0, 0, 0};
    m.g = {0, -1, 0, 0};
    m.b = {0, 0, -1, 0};
    m.a = {0, 0, 0, 0};
    return filters::colorMatrix(image, m);
}

// x blended over current through m, worked out only where the part mask
// `part` may differ from black (m is black elsewhere): a fix on a large
// frame blurs only around its part. Current when any step fails.
Image over(const Image& current, const Image& x, const Image& m, const FaceMasks& masks, const Image& part) {
    Rect changed;
    return PortraitRetouch::through(current, x, m, masks.supportOf(part), changed);
}

double strength(double value) { return value > 0 ? std::min(value, 100.0) / 100 : 0; }

}  // namespace

Image FaceParts::apply(const FaceRetouch& retouch, const Image& image, const FaceMasks& masks, double LE) {
    if (!image || !(LE > 0) || !std::isfinite(LE)) return image;
    using PortraitRetouch::scaled;
    using PortraitRetouch::times;
    const Rect E = image.extent();
    // The fixes work on the part of the frame their masks and blurs reach
    // (each part's support grown by four sigmas of its widest blur), and
    // that part is pasted over the image once: a fix blending over the
    // whole frame would copy every pixel it leaves alone.
    Rect reach;
    const auto add = [&](const Image& part, double t, double sigma) {
        const Rect s = t > 0 && part ? masks.supportOf(part) : Rect();
        if (!s.isEmpty()) reach = reach.united(s.outsetBy(sigma > 0 ? 4 * sigma + 2 : 0));
    };
    add(masks.clearSkin, strength(retouch.blemishes), 0.008 * LE);
    add(masks.underEyes, strength(retouch.underEyes), 0);
    add(masks.eyes, strength(retouch.eyes), 0.0012 * LE);
    add(masks.teeth, strength(retouch.teeth), 0);
    const Rect W = reach.intersected(E).integral().intersected(E);
    if (W.isEmpty()) return image;
    const bool partial = !W.contains(E);
    const Image start = partial ? image.cropped(W) : image;
    const Rect C = start.extent();
    Image current = start;

    if (const double t = strength(retouch.blemishes); t > 0 && masks.clearSkin) {
        const Image S = filters::gaussianBlur(current.clampedToExtent(), 0.0025 * LE).cropped(C);
        const Image W = filters::gaussianBlur(current.clampedToExtent(), 0.008 * LE).cropped(C);
        const Image D = luma(filters::additionCompositing(negated(current), S), 30, -0.15);
        const Image K = luma(filters::differenceBlendMode(S, W), -25, 1);
        const Image M = times(times(D, K), scaled(masks.clearSkin, t));
        current = over(current, S, M, masks, masks.clearSkin);
    }
    if (const double t = strength(retouch.underEyes); t > 0 && masks.underEyes) {
        const Image lifted = filters::colorControls(filters::exposureAdjust(current, 0.55 * t), 1 - 0.3 * t, 0, 1);
        current = over(current, lifted, scaled(masks.underEyes, 0.85), masks, masks.underEyes);
    }
    if (const double t = strength(retouch.eyes); t > 0 && masks.eyes) {
        const Image bright = filters::unsharpMask(filters::exposureAdjust(current, 0.4 * t), 0.0012 * LE, 0.9 * t);
        current = over(current, bright, masks.eyes, masks, masks.eyes);
    }
    if (const double t = strength(retouch.teeth); t > 0 && masks.teeth) {
        const Image M = times(luma(current, 6, -1), masks.teeth);
        const Image white = filters::exposureAdjust(filters::colorControls(current, 1 - 0.7 * t, 0, 1), 0.25 * t);
        current = over(current, white, M, masks, masks.teeth);
    }
    if (current.isSameAs(start)) return image;
    if (!partial) return current;
    const Image inside = Image::constantColor(imaging::Color::white()).cropped(W);
    return PortraitRetouch::blend(current, image, inside).orElse(image);
}

}  // namespace qf
