#include "engine/heal/Healer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Settings.h"
#include "engine/masks/MaskBuilder.h"
#include "engine/ondevice/Inpainter.h"
#include "engine/render/ImageHelpers.h"
#include "imaging/Filters.h"
#include "imaging/Kernel.h"

namespace qf::Healer {

using imaging::Image;
using imaging::Pixel;
using imaging::Point;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// Radius factors and feathers of the temporary brush layers.
constexpr double kAllFactor = 1.15, kInpaintFactor = 1.1, kClassicFactor = 1.05, kClassicFeather = 0.35;

// A plain brush layer (no edge following) over copies of the strokes with
// their radius scaled and erase off.
MaskLayer layerOf(const QList<BrushStroke>& strokes, double factor, double feather) {
    MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
    layer.feather = feather;
    for (BrushStroke s : strokes) {
        s.radius *= factor;
        s.erase = false;
        layer.strokes.push_back(s);
    }
    return layer;
}

Image opaque(const Image& image) {
    filters::ColorMatrix m;
    m.a = {0, 0, 0, 0};
    m.bias = {0, 0, 0, 1};
    return filters::colorMatrix(image, m);
}

// 1 − mask, clamped at 0, opaque: white outside every stroke.
Image outside(const Image& mask) {
    static const imaging::ColorKernel k = imaging::ColorKernel::perPixel<1>("healKeep", [](Point, const Pixel& m) {
        const float v = std::max(0.0f, 1.0f - m.r);
        return Pixel{v, v, v, 1};
    });
    return k.apply(mask.extent(), {mask});
}

// The source's texture on the surroundings' colour: src + (fill − blurred
// src), clamped at 0, opaque.
Image textured(const Image& src, const Image& fill, const Image& blurredSrc, const Rect& e) {
    static const imaging::ColorKernel k = imaging::ColorKernel::perPixel<3>(
        "healTexture", [](Point, const Pixel& s, const Pixel& f, const Pixel& b) {
            return Pixel{std::max(0.0f, s.r + f.r - b.r), std::max(0.0f, s.g + f.g - b.g),
                         std::max(0.0f, s.b + f.b - b.b), 1};
        });
    return k.apply(e, {src, fill, blurredSrc});
}

Image clearOver(const Rect& e) { return Image::constantColor(imaging::Color::clear()).cropped(e); }

// The pieces laid over the image in order (source over), in one pass that
// reads each piece only where it lies.
Image laid(const Image& image, const std::vector<Image>& pieces, const Rect& e) {
    if (pieces.empty()) return image;
    std::vector<Image> inputs{image};
    std::vector<Rect> areas;
    for (const Image& p : pieces) {
        inputs.push_back(p);
        areas.push_back(p.extent());
    }
    const int n = int(pieces.size());
    const imaging::GeneralKernel kernel(
        "healPatches", n + 1, [n](const imaging::Sampler* in, Pixel* out, int count, int x, int y) {
            for (int i = 0; i < count; ++i) out[i] = in[0].read(x + i, y);
            for (int p = 1; p <= n; ++p) {
                const imaging::IRect& r = in[p].region();
                if (y < r.y0() || y >= r.y1()) continue;
                const int x0 = std::max(x, r.x0()), x1 = std::min(x + count, r.x1());
                for (int px = x0; px < x1; ++px) {
                    const Pixel s = in[p].read(px, y);
                    Pixel& o = out[px - x];
                    o = s + o * (1 - s.a);
                }
            }
        });
    Image out = kernel.apply(e, inputs, [areas](int i, const Rect& dest) {
        return i == 0 ? dest : dest.intersected(areas[std::size_t(i - 1)]);
    });
    return out ? out : image;
}

Image blur(const Image& image, double r, const Rect& e) {
    return filters::gaussianBlur(image.clampedToExtent(), std::max(r, 1.0)).cropped(e);
}

}  // namespace

std::string inpaintingKey(const QList<BrushStroke>& strokes, qsizetype count, const Rect& e) {
    std::string key = std::to_string(static_cast<long long>(e.width)) + "x" +
                      std::to_string(static_cast<long long>(e.height));
    for (qsizetype i = 0; i < std::min(count, strokes.size()); ++i) {
        key += '|';
        key += std::to_string(hashOf(strokes[i]));
    }
    return key;
}

bool usesInpainter() { return Inpainter::isInstalled() && Settings::shared().boolValue("heal.ai", true); }

Image apply(const QList<BrushStroke>& strokes, const Image& image) {
    if (strokes.isEmpty() || !image) return image;
    const Rect e = image.extent();
    if (e.isEmpty() || e.isInfinite()) return image;
    const double L = std::max(e.width, e.height);

    const MaskLayer all = layerOf(strokes, kAllFactor, 0);
    if (!MaskBuilder::mask(all, e, image)) return image;
    const bool ai = usesInpainter();

    Image current = image;
    std::vector<Image> pieces;  // classic patches not laid yet
    for (qsizetype i = 0; i < strokes.size(); ++i) {
        const BrushStroke& s = strokes[i];
        if (ai) {
            // The model sees the image with the earlier strokes healed.
            current = laid(current, pieces, e);
            pieces.clear();
            if (Image m = MaskBuilder::mask(layerOf({s}, kInpaintFactor, 0), e, current)) {
                if (Image filled = Inpainter::shared().fill(current, m, inpaintingKey(strokes, i + 1, e))) {
                    current = filled;
                    continue;
                }
            }
        }
        const MaskLayer classic = layerOf({s}, kClassicFactor, kClassicFeather);
        const Image m = MaskBuilder::mask(classic, e, image);
        const Rect reach = MaskBuilder::support(classic, e);
        if (!m || reach.isEmpty()) continue;
        // Each stroke builds its own nodes from the unhealed image, so a
        // render works them out only around that stroke.
        const Image unhealed = opaque(image);
        const Image keep = outside(MaskBuilder::mask(all, e, image));
        const double r = L * s.radius * 1.6;
        // The surroundings' average colour from the pixels outside all strokes.
        const Image fill = PortraitRetouch::blurInside(unhealed, keep, std::max(r, 1.0));
        Image patch = fill;
        if (s.source) {
            const Image src =
                unhealed.clampedToExtent().translated(-s.source->x * e.width, s.source->y * e.height).cropped(e);
            patch = textured(src, fill, blur(src, r, e), e);
        }
        // The patch with the stroke's soft mask as its opacity.
        if (Image piece = filters::blendWithMask(patch, clearOver(e), m).cropped(reach)) pieces.push_back(piece);
    }
    return laid(current, pieces, e);
}

}  // namespace qf::Healer
