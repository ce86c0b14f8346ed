#include "engine/render/ImageHelpers.h"

#include <algorithm>
#include <utility>

#include "engine/render/Kernels.h"
#include "imaging/Filters.h"

namespace qf::PortraitRetouch {

using imaging::Image;
namespace filters = imaging::filters;

Image times(const Image& a, const Image& b) { return filters::multiplyCompositing(a, b).cropped(a.extent()); }

Image blend(const Image& top, const Image& background, const Image& mask) {
    if (!top) return background;
    return filters::blendWithMask(top, background, mask).cropped(background.extent());
}

Image scaled(const Image& image, double k) {
    filters::ColorMatrix m;
    const float f = static_cast<float>(k);
    m.r = {f, 0, 0, 0};
    m.g = {0, f, 0, 0};
    m.b = {0, 0, f, 0};
    return filters::colorMatrix(image, m);
}

Image blur(const Image& image, double radius) {
    return filters::gaussianBlur(image.clampedToExtent(), std::max(radius, 0.3)).cropped(image.extent());
}

Image blurInside(const Image& image, const Image& mask, double radius) {
    const imaging::ColorKernel& k = Kernels::normDiv();
    if (!k.isValid()) return blur(image, radius);
    Image weighted = times(image, mask);
    // Over one extent the mask rides in the weighted image's alpha: one blur
    // of four channels instead of two, the same values.
    const imaging::ColorKernel& packed = Kernels::withMaskAlpha();
    if (mask && image && mask.extent() == image.extent() && packed.isValid() && Kernels::normDivPacked().isValid())
        if (const Image w = packed.apply(image.extent(), {weighted, mask}))
            if (const Image out = Kernels::normDivPacked().apply(image.extent(), {blur(w, radius)})) return out;
    Image out = k.apply(image.extent(), {blur(weighted, radius), blur(mask, radius)});
    return out ? out : blur(image, radius);
}

Image enlarged(const Image& m, double kx, double ky, const imaging::Rect& E) {
    return m.clampedToExtent()
        .transformed(imaging::AffineTransform::scale(kx, ky))
        .translated(E.minX(), E.minY())
        .cropped(E);
}

Image maxOf(const Image& a, const Image& b) {
    if (!a) return b;
    if (!b) return a;
    return filters::maximumCompositing(a, b);
}

}  // namespace qf::PortraitRetouch

namespace qf {

imaging::Image workingCopy(const imaging::Image& image, double longEdge) {
    if (!image) return image;
    const imaging::Rect e = image.extent();
    imaging::Image out = image.translated(-e.x, -e.y);
    const double le = std::max(e.width, e.height);
    if (le > longEdge) {
        const double s = longEdge / le;
        out = imaging::filters::lanczosScaleTransform(out, s).orElse(out.transformed({s, 0, 0, s, 0, 0}));
    }
    return out;
}

namespace {

// How many frame pixels a grid pixel about `edge` long spans along E's long
// side: under 2, no grid is used.
int gridFactor(const imaging::Rect& E, double edge) {
    return E.isInfinite() || E.isEmpty() ? 1 : int(std::floor(std::max(E.width, E.height) / edge));
}

}  // namespace

imaging::Image workedOnCoarseGrid(const imaging::Image& mask, const imaging::Rect& E, double edge,
                                  const std::function<imaging::Image(const imaging::Image&, double)>& work,
                                  const GridShrink& shrink) {
    if (!mask) return mask;
    const int f = gridFactor(E, edge);
    if (f < 2) return work(mask, 1);
    const imaging::Rect w{0, 0, std::max(1.0, std::round(E.width / f)), std::max(1.0, std::round(E.height / f))};
    const double kx = E.width / w.width, ky = E.height / w.height;
    imaging::Image small = shrink ? shrink(w, kx, ky) : imaging::Image();
    if (!small)
        small = mask.translated(-E.minX(), -E.minY())
                    .transformed(imaging::AffineTransform::scale(1 / kx, 1 / ky))
                    .cropped(w);
    return work(small, f);
}

imaging::Image broughtUpFromGrid(const imaging::Image& worked, const imaging::Rect& E, double edge) {
    if (!worked || gridFactor(E, edge) < 2) return worked;
    const imaging::Rect w = worked.extent();
    if (w.isEmpty() || w.isInfinite()) return worked;
    return PortraitRetouch::enlarged(worked, E.width / w.width, E.height / w.height, E);
}

}  // namespace qf
