/*
 * Builds the grey mask of a layer over an extent and tells how far that mask can reach. mask()
 * picks a builder by the layer's kind and applies inversion last, while support() works out the
 * reach of linear and radial layers from geometry alone, so its shapes have to agree with what
 * linear() and radial() draw. Brush layers are handed to BrushGrid, and paintAhead() is an
 * optional call made before the other two. No state is held here, and an empty image passes
 * through as "no mask".
 */
#include "engine/masks/MaskBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/masks/BrushGrid.h"
#include "imaging/Filters.h"
#include "imaging/Kernel.h"
#include "imaging/Parallel.h"

namespace qf::MaskBuilder {

using imaging::Color;
using imaging::Image;
using imaging::Pixel;
using imaging::Point;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// Layer positions grow downward, image coordinates upward, hence the subtraction from maxY. On a
// 400 × 200 extent at the origin, (0.25, 0.25) maps to (100, 150).
Point mapped(const NPoint& p, const Rect& e) { return {e.minX() + p.x * e.width, e.maxY() - p.y * e.height}; }

// clamp(gain·Y + bias, 0, 1), opaque, Y the Rec. 709 luminance.
Image luma(const Image& image, double gain, double bias) {
    const float k = float(gain), c = float(bias);
    filters::ColorMatrix m;
    m.r = m.g = m.b = {imaging::kLumaR * k, imaging::kLumaG * k, imaging::kLumaB * k, 0};
    // A zero alpha row with a bias of 1 makes the result opaque whatever alpha the input had.
    m.a = {0, 0, 0, 0};
    m.bias = {c, c, c, 1};
    return filters::colorClamp(filters::colorMatrix(image, m));
}

// A blur that keeps the borders bright: edges extended, blurred, cropped.
Image soften(const Image& image, double radius, const Rect& e) {
    if (!image) return {};
    return filters::gaussianBlur(image.clampedToExtent(), radius).cropped(e);
}

// White at handle a, fading to black at handle b. nearSide() counts on the black beyond b, so
// swapping the colours here would make support() cut off the lit side.
Image linear(const MaskLayer& layer, const Rect& e) {
    return filters::linearGradient(mapped(layer.a, e), mapped(layer.b, e), Color::white(), Color::black()).cropped(e);
}

// 1 inside the inner ellipse (k of the outer), 0 outside the outer one,
// linear in the normalised distance between.
Image radial(const MaskLayer& layer, const Rect& e) {
    const Point c = mapped(layer.a, e);
    // The floor of 4 pixels keeps the divisions below away from zero. support() repeats it and
    // must change along with it.
    const double rx = std::max(4.0, layer.size.x * e.width), ry = std::max(4.0, layer.size.y * e.height);
    // The feather is capped at 0.95, so k stays at 0.05 or more. With feather 0.5, k is 0.5 and a
    // pixel at d = 0.75 gets (1 - 0.75) / 0.5 = 0.5. Without feather k is 1, and the first two
    // cases catch every distance before 1 - k could divide by zero.
    const double k = layer.feather > 0 ? 1 - std::min(layer.feather, 0.95) : 1.0;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(k))
        return {};
    auto kernel = imaging::ColorKernel::perPixel<0>("radialMask", [=](Point p) {
        const double dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
        const double d = std::sqrt(dx * dx + dy * dy);
        const float v = d <= k ? 1.0f : d >= 1 ? 0.0f : float((1 - d) / (1 - k));
        return Pixel{v, v, v, 1};
    });
    return kernel.apply(e, {});
}

Image bright(const MaskLayer& layer, const Image& image, const Rect& e) {
    const double t = std::clamp(std::isfinite(layer.brightFrom) ? layer.brightFrom : 0.75, 0.05, 0.98);
    const double p = std::pow(t, 2.2), w = std::max(0.02, 0.35 * p);
    return soften(luma(image, 1 / w, -(p - w) / w), 0.002 * std::max(e.width, e.height), e);
}

// Blue, bright and high in the frame.
Image sky(const Image& image, const Rect& e) {
    filters::ColorMatrix blue;
    // Five times blue minus red: neutral and reddish pixels clamp to 0, and a difference of 0.2
    // already gives 1.
    blue.r = blue.g = blue.b = {-5, 0, 5, 0};
    blue.a = {0, 0, 0, 0};
    blue.bias = {0, 0, 0, 1};
    const Image s1 = filters::colorClamp(filters::colorMatrix(image, blue));
    // Luminance of 0.08 or less gives 0, and 0.28 or more gives 1.
    const Image s2 = luma(image, 5, -0.4);
    // White at the top edge, black a quarter of the height above the bottom. The three masks are
    // multiplied, so one black factor rules a pixel out.
    const Image g = filters::linearGradient({e.midX(), e.maxY()}, {e.midX(), e.minY() + 0.25 * e.height},
                                            Color::white(), Color::black())
                        .cropped(e);
    const Image m = filters::multiplyCompositing(filters::multiplyCompositing(s1, s2), g).cropped(e);
    return soften(m, 0.004 * std::max(e.width, e.height), e);
}

// The box of the part of E on the near side of the line through P1 square to
// P0 → P1: beyond it a linear gradient is black.
Rect nearSide(const Point& p0, const Point& p1, const Rect& e) {
    // With no direction between the handles, or a length that is not finite, the projection below
    // is undefined, so the whole extent is kept.
    const double dx = p1.x - p0.x, dy = p1.y - p0.y, len2 = dx * dx + dy * dy;
    if (!(len2 > 0) || !std::isfinite(len2)) return e;
    auto t = [&](const Point& p) { return ((p.x - p0.x) * dx + (p.y - p0.y) * dy) / len2; };
    const Point corners[4] = {{e.minX(), e.minY()}, {e.maxX(), e.minY()}, {e.maxX(), e.maxY()}, {e.minX(), e.maxY()}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](const Point& p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); };
    // Walks the four edges, taking the corners with t < 1 and the points where an edge crosses t =
    // 1. On a 100 × 100 extent with P0 (20, 50) and P1 (60, 50), the bottom edge runs from t =
    // -0.5 to 2, so k = 0.6 and the crossing lies at x = 60.
    for (int i = 0; i < 4; ++i) {
        const Point &a = corners[i], &b = corners[(i + 1) % 4];
        const double ta = t(a), tb = t(b);
        if (ta < 1) add(a);
        if ((ta < 1) != (tb < 1)) {
            const double k = (1 - ta) / (tb - ta);
            add({a.x + k * (b.x - a.x), a.y + k * (b.y - a.y)});
        }
    }
    // No corner lay on the near side, so the bounds are still infinite and the mask is black
    // throughout.
    if (!(x0 <= x1)) return {};
    // One pixel of margin on each side, then back inside the extent.
    return Rect::fromEdges(x0 - 1, y0 - 1, x1 + 1, y1 + 1).intersected(e);
}

}  // namespace

bool followsEdges(const MaskLayer& layer) {
    return layer.followEdges.value_or(layer.name == MaskLayer::aiRegionName());
}

Rect support(const MaskLayer& layer, const Rect& e) {
    // An inverted mask is white outside its shape, so no smaller box would hold it.
    if (e.isEmpty() || e.isInfinite() || layer.invert) return e;
    switch (layer.kind) {
        case MaskLayer::Kind::linear: return nearSide(mapped(layer.a, e), mapped(layer.b, e), e);
        case MaskLayer::Kind::radial: {
            const Point c = mapped(layer.a, e);
            const double rx = std::max(4.0, layer.size.x * e.width), ry = std::max(4.0, layer.size.y * e.height);
            const Rect box = Rect::fromEdges(c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + ry + 1);
            return std::isfinite(box.width) && std::isfinite(box.height) ? box.intersected(e) : e;
        }
        case MaskLayer::Kind::brush: return BrushGrid::support(layer, e);
        default: return e;
    }
}

Rect guideArea(const MaskLayer& layer, const Rect& e) {
    if (layer.kind != MaskLayer::Kind::brush || !followsEdges(layer)) return {};
    return BrushGrid::guideArea(layer, e);
}

Image mask(const MaskLayer& layer, const Rect& e, const Image& image) {
    if (e.isEmpty() || e.isInfinite()) return {};
    Image m;
    switch (layer.kind) {
        case MaskLayer::Kind::linear: m = linear(layer, e); break;
        case MaskLayer::Kind::radial: m = radial(layer, e); break;
        // The image is passed on under the same followsEdges() test that guideArea() uses, so the
        // two agree on whether pixels are read.
        case MaskLayer::Kind::brush: m = BrushGrid::mask(layer, e, followsEdges(layer) ? image : Image()); break;
        case MaskLayer::Kind::bright: m = image ? bright(layer, image, e) : Image(); break;
        case MaskLayer::Kind::sky: m = image ? sky(image, e) : Image(); break;
    }
    if (m && layer.invert) m = filters::colorInvert(m).cropped(e);
    return m;
}

void paintAhead(const QList<MaskLayer>& layers, const Rect& e) {
    if (e.isEmpty() || e.isInfinite()) return;
    std::vector<const MaskLayer*> brushes;
    for (const MaskLayer& layer : layers)
        if (layer.kind == MaskLayer::Kind::brush && !layer.strokes.isEmpty()) brushes.push_back(&layer);
    // A single brush layer has nothing to be painted beside.
    if (brushes.size() < 2) return;
    imaging::parallelFor(0, int(brushes.size()), 1, [&](int from, int to) {
        for (int i = from; i < to; ++i) BrushGrid::support(*brushes[std::size_t(i)], e);
    });
}

}  // namespace qf::MaskBuilder
