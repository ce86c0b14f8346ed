// Stage 16 of the portrait chain: garments recoloured to a target hue,
// saturation and, optionally, a target brightness.
#include <algorithm>
#include <cmath>

#include "engine/portrait/PortraitKernels.h"
#include "engine/portrait/PortraitRetouch.h"
#include "imaging/Filters.h"

namespace qf::PortraitRetouch {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

Image white(const Rect& e) { return Image::constantColor(imaging::Color::white()).cropped(e); }

}  // namespace

Image skinProbe(const Image& image, const ClothesRecolor& g) {
    const Rect e = image.extent();
    const Image n = run(Kernels::notSkin(), e, {white(e), image});
    if (!n) return {};
    const double s = std::max(e.width, e.height), half = 0.003 * s;
    const double cx = e.minX() + g.point.x * e.width, cy = e.maxY() - g.point.y * e.height;
    const Rect probe = Rect{cx - half, cy - half, 2 * half, 2 * half}.intersected(e);
    return filters::areaAverage(n, probe);
}

namespace {

// The garment's region on the frame, grown and feathered. The region comes
// from a small segmentation, so growing and feathering it at the frame's
// full size would hold several frame-sized masks for each garment while
// adding no detail: it is done at a coarser working size instead, fine
// enough that the grow moves in steps of at most a quarter of its reach and
// the feather spreads over at least a working pixel, then brought to the
// frame by smooth enlargement.
Image regionOnFrame(const ClothesRecolor& g, const Image& region, const Rect& e, double L) {
    const Rect r = region.extent();
    const double sx = e.width / r.width, sy = e.height / r.height;
    const double grow = g.grow != 0 ? std::max(L * std::abs(g.grow) / 100 * 0.008, 1.0) : 0;
    const double feather = g.feather > 0 ? L * g.feather / 100 * 0.005 : 0;
    double k = std::min(sx, sy);  // frame pixels to a working pixel
    if (grow > 0) k = std::min(k, grow / 4);
    if (feather > 0) k = std::min(k, feather);
    if (!(k >= 2)) k = 1;
    const Rect w{e.minX() / k, e.minY() / k, e.width / k, e.height / k};
    Image m = region.transformed(imaging::AffineTransform::scale(sx / k, sy / k))
                  .translated(w.minX() - r.minX() * sx / k, w.minY() - r.minY() * sy / k)
                  .cropped(w);
    if (grow > 0) {
        const Image c = m.clampedToExtent();
        const Image grown = g.grow > 0 ? filters::morphologyMaximum(c, grow / k) : filters::morphologyMinimum(c, grow / k);
        if (grown) m = grown.cropped(w);
    }
    if (feather > 0) m = blur(m, feather / k);
    if (k > 1) m = m.transformed(imaging::AffineTransform::scale(k, k)).cropped(e);
    return m;
}

}  // namespace

Image clothArea(const ClothesRecolor& g, const Image& region, const Image& image, double L) {
    const Rect e = image.extent();
    Image m;
    if (region && !region.extent().isEmpty() && !region.extent().isInfinite()) m = regionOnFrame(g, region, e, L);
    m = refined(m, g.strokes, e);
    if (!m) return {};
    if (g.keepPattern && Kernels::clothKeep().isValid()) {
        const Image ref = blurInside(image, m, 0.012 * L);
        if (const Image k = run(Kernels::clothKeep(), e, {white(e), blur(image, 0.0004 * L), ref})) {
            const double r2 = std::max(0.0007 * L, 1.0);
            if (const Image wide = filters::morphologyMaximum(k.clampedToExtent(), r2)) {
                const Image k2 = filters::gaussianBlur(wide.cropped(e), 0.6 * r2).cropped(e);
                if (k2) m = times(m, k2);
            }
        }
    }
    // Skin is left out unless the tap itself lies on it: the probe is read
    // as the garment's pixels are worked out, in the same render.
    if (const Image probe = skinProbe(image, g))
        m = run(Kernels::notSkinUnlessTapped(), e, {m, image, probe.clampedToExtent()}).orElse(m);
    else
        m = run(Kernels::notSkin(), e, {m, image}).orElse(m);
    return m;
}

Image garmentStage(const Portrait& p, const Image& image, const FaceMasks& masks, double L, Rect& changed) {
    if (!masks.info || p.clothes.isEmpty()) return image;
    const std::vector<Image>& regions = masks.info->clothes;
    const std::size_t n = std::min(std::size_t(p.clothes.size()), regions.size());
    const Rect E = image.extent();
    Image current = image;
    for (std::size_t i = 0; i < n; ++i) {
        const ClothesRecolor& g = p.clothes[qsizetype(i)];
        if (!(g.color.amount > 0)) continue;
        const Image area = clothArea(g, regions[i], current, L);
        if (!area) continue;
        const double light = g.color.lightness / 100;
        const double s = std::clamp((g.saturation / 100 + 1) * 0.8, 0.0, 1.0);
        const imaging::Color target = Kernels::rgb(g.color.hue, s);
        Image x;
        // The garment's mean luminance, when it has a tone to reach, is read
        // in the render that recolours it.
        const Image a = g.tone ? filters::areaAverage(times(current, area), E) : Image();
        const Image w = a ? filters::areaAverage(area, E) : Image();
        if (a && w)
            x = run(Kernels::recolorToTone(target, light, *g.tone), E, {current, a.clampedToExtent(), w.clampedToExtent()});
        else
            x = run(Kernels::recolor(target, std::clamp(light, -4.0, 3.0)), E, {current});
        current = through(current, x, scaled(area, g.color.amount / 100), Rect::infinite(), changed);
    }
    return current;
}

}  // namespace qf::PortraitRetouch
