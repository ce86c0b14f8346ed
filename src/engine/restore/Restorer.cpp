#include "engine/restore/Restorer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/render/ImageHelpers.h"
#include "engine/restore/RestoreAnalysis.h"
#include "engine/restore/RestoreKernels.h"
#include "imaging/Filters.h"

namespace qf::Restorer {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;
namespace PR = PortraitRetouch;

namespace {

// A morphology filter over the image with its edges repeated, cropped back.
Image morph(const Image& image, Image (*filter)(const Image&, double), double radius, const Rect& extent) {
    return filter(image.clampedToExtent(), radius).cropped(extent);
}

Image grow(const Image& image, double radius, const Rect& extent) {
    return morph(image, &filters::morphologyMaximum, std::max(0.4 * radius, 1.5), extent);
}

// Fills the marks of `key` (white = mark) in `base` from the clean pixels
// around them and lends them the grain of a nearby patch.
Image fillMarks(const Image& base, Image key, bool protectDetail, double R, double L, const Rect& E) {
    if (protectDetail) key = shapeFilter(key, L);
    const Image m = PR::blur(grow(key, R, E), 0.8);
    const Image keep = filters::colorInvert(m);
    if (!keep) return base;
    Image filled = PR::blurInside(base, keep, 1.5 * R + 1);
    const double off = 2.5 * R + 2;
    const Image shifted = base.clampedToExtent().translated(off, -0.6 * off).cropped(E);
    filled = Kernels::regrain(0.08f).apply(E, {filled, shifted, PR::blur(shifted, 1.2)}).orElse(filled);
    return PR::blend(filled, base, m);
}

Image applyTone(const Image& img, std::array<float, 3> gam, float bend, const Rect& E) {
    return Kernels::restoreTone(gam, bend).apply(E, {img}).orElse(img);
}

}  // namespace

Image removeMarks(const Image& image, const RestoreOld& r, double L) {
    if (!image) return image;
    const Rect E = image.extent();
    const double R = std::max(L * (r.markSize * 0.008 / 100 + 0.0015), 2.0);
    const float floor = static_cast<float>((r.protectDetail ? 0.25 : 0.35) - 0.2 * r.scratches / 100);
    const double s = std::max(0.0006 * L, 0.8);

    // Pass 1: marks brighter than their surroundings (an opening removes them).
    Image result1 = image;
    {
        const Image soft = PR::blur(image, s);
        const Image opened = morph(morph(soft, &filters::morphologyMinimum, R, E), &filters::morphologyMaximum, R, E);
        const Image key = Kernels::brightKey(6, floor).apply(E, {soft, opened});
        if (key) result1 = fillMarks(image, key, r.protectDetail, R, L, E);
    }

    // Pass 2: marks darker than their surroundings (a closing removes them).
    const Image soft = PR::blur(result1, s);
    const Image closed = morph(morph(soft, &filters::morphologyMaximum, R, E), &filters::morphologyMinimum, R, E);
    const Image key = Kernels::darkKey(6, floor, 10).apply(E, {soft, closed});
    if (!key) return result1;
    return fillMarks(result1, key, r.protectDetail, R, L, E);
}

Image shapeFilter(const Image& key, double L) {
    const imaging::ColorKernel lone = Kernels::loneMark(0.06f);
    if (!key || !lone.isValid()) return key;
    const Rect E = key.extent();
    const double rm = std::max(0.02 * L, 6.0);
    const Image clamped = key.clampedToExtent();
    Image along, across;
    for (int i = 0; i < 8; ++i) {
        const Image smear = filters::motionBlur(clamped, rm, i * std::numbers::pi / 8).cropped(E);
        if (!smear) return key;
        along = along ? filters::maximumCompositing(along, smear) : smear;
        across = across ? filters::minimumCompositing(across, smear) : smear;
    }
    const imaging::ColorKernel& lineKind = Kernels::lineKey();
    if (!lineKind.isValid()) return key;
    const Image line = lineKind.apply(E, {along, across});
    if (!line) return key;
    const Image crowd = PR::blur(PR::times(key, filters::colorInvert(line)), std::max(0.012 * L, 4.0));
    return lone.apply(E, {key, line, crowd}).orElse(key);
}

Image smoothGrain(const Image& image, double k, double L) {
    if (!image) return image;
    const Rect E = image.extent();
    const Image nr = filters::noiseReduction(image, 0.08 * k + 0.02, 0.4).cropped(E).orElse(image);
    const Image soft = PR::blur(nr, std::max((k + 0.5) * L * 0.0015, 1.0));
    const Image flat = Kernels::flatArea(4).apply(E, {soft, PR::blur(nr, std::max(0.004 * L, 2.0))});
    if (!flat) return nr;
    const Image mask = PR::scaled(PR::blur(flat, 1), 0.9 * k);
    return PR::blend(soft, nr, mask);
}

Image restore(const RestoreOld& r, const Image& input, double LE, const Image& faces) {
    if (!input || r.isNeutral()) return input;
    const Rect E = input.extent();
    const bool colour = r.tone == RestoreOld::Tone::colour;

    std::optional<RestoreAnalysis> A;
    if (r.amount > 0 || (r.yellow > 0 && colour)) A = analyse(input);

    Image img = r.scratches > 0 ? removeMarks(input, r, LE).orElse(input) : input;

    if (A && r.amount > 0) {
        filters::ColorMatrix m;
        float range[3], lo[3];
        for (int c = 0; c < 3; ++c) {
            range[c] = static_cast<float>(std::max(A->hi[c] - A->lo[c], 0.02));
            lo[c] = static_cast<float>(A->lo[c]);
        }
        m.r = {1 / range[0], 0, 0, 0};
        m.g = {0, 1 / range[1], 0, 0};
        m.b = {0, 0, 1 / range[2], 0};
        m.bias = {-lo[0] / range[0], -lo[1] / range[1], -lo[2] / range[2], 0};
        Image stretched = filters::colorMatrix(img, m);
        if (stretched && colour) stretched = filters::vibrance(stretched, 0.25).orElse(stretched);
        const float k = static_cast<float>(r.amount / 100);
        const Image mask = Image::constantColor({k, k, k, 1}).cropped(E);
        img = PR::blend(stretched, img, mask);
    }

    if (A && colour && r.yellow > 0) {
        std::array<float, 3> g{};
        for (int c = 0; c < 3; ++c) g[c] = static_cast<float>(r.yellow / 100 * (A->gamma[c] - 1) + 1);
        img = applyTone(img, g, 0, E);
    }

    if (r.tone == RestoreOld::Tone::grey) img = filters::colorControls(img, 0).orElse(img);
    else if (r.tone == RestoreOld::Tone::sepia) img = Kernels::toned(sepiaTint).apply(E, {img}).orElse(img);

    if (r.grain > 0) img = smoothGrain(img, r.grain / 100, LE);

    if (r.contrast > 0) img = applyTone(img, {1, 1, 1}, static_cast<float>(r.contrast / 100 * 0.8), E);

    if (r.faces > 0 && faces) {
        const double s = r.faces / 100;
        const Image a = filters::unsharpMask(img, std::max(0.006 * LE, 2.0), 0.9 * s).cropped(E);
        const Image b = a ? filters::unsharpMask(a, std::max(0.0012 * LE, 1.0), 0.6 * s).cropped(E) : Image();
        if (b) img = PR::blend(b, img, faces);
    }

    if (r.sharpen > 0)
        img = filters::unsharpMask(img, std::max(0.001 * LE, 0.8), 1.2 * r.sharpen / 100).cropped(E).orElse(img);

    return img;
}

}  // namespace qf::Restorer
