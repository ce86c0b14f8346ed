#include "engine/heal/Healer.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "core/Settings.h"
#include "engine/masks/MaskBuilder.h"
#include "engine/ondevice/Inpainter.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Kernel.h"
#include "imaging/Parallel.h"

namespace qf::Healer {

using imaging::Image;
using imaging::Pixel;
using imaging::Point;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

constexpr qsizetype kSpotsWorthReleasing = 8;

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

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

// The image unpremultiplied onto an opaque alpha. Every clone, average and
// patch reads it: a few operations a pixel, worked out again by each reader
// rather than held as a copy of the whole photo.
Image opaque(const Image& image) {
    static const imaging::ColorKernel k =
        imaging::ColorKernel::perPixel<1>("healOpaque", [](Point, const Pixel& p) {
            const Pixel u = imaging::unpremultiplied(p);
            return Pixel{u.r, u.g, u.b, 1};
        }).cheapToRepeat();
    return k.apply(image.extent(), {image});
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

// The patch with the stroke's soft mask as its opacity, over the part it
// reaches: patch × clamp(luminance of the mask, 0, 1), as blending it over
// nothing through the mask gives, in one step (a render lays hundreds).
Image piece(const Image& patch, const Image& mask, const Rect& reach) {
    static const imaging::ColorKernel k = imaging::ColorKernel::perPixel<2>(
        "healPiece", [](Point, const Pixel& p, const Pixel& m) {
            float a = imaging::luminance(m);
            a = a > 0 ? (a < 1 ? a : 1) : 0;
            return Pixel{p.r * a, p.g * a, p.b * a, p.a * a};
        });
    return k.apply(reach, {patch, mask});
}

// The pieces laid over the image in order (source over), in one pass that
// reads each piece only where it lies. The pass is per pixel, so a piece is
// worked out as it is laid and never held whole: many large heals cost
// time, not a frame of memory each.
Image laidOnce(const Image& image, const std::vector<Image>& pieces, const Rect& e) {
    std::vector<Image> inputs{image};
    std::vector<imaging::IRect> areas;
    for (const Image& p : pieces) {
        inputs.push_back(p);
        areas.push_back(imaging::IRect::covering(p.extent()));
    }
    const imaging::ColorKernel kernel(
        "healPatches", int(inputs.size()), [areas](const Pixel* const* in, Pixel* out, int count, int x, int y) {
            std::copy(in[0], in[0] + count, out);
            for (std::size_t p = 0; p < areas.size(); ++p) {
                const imaging::IRect& r = areas[p];
                if (y < r.y0() || y >= r.y1()) continue;
                const int x0 = std::max(x, r.x0()), x1 = std::min(x + count, r.x1());
                const Pixel* piece = in[p + 1];
                for (int px = x0; px < x1; ++px) {
                    const Pixel& s = piece[px - x];
                    Pixel& o = out[px - x];
                    o = s + o * (1 - s.a);
                }
            }
        });
    Image out = kernel.apply(e, inputs);
    return out ? out : image;
}

// A colour kernel takes at most 16 inputs: the pieces go over in runs of 15,
// each run's pass fused with the next.
constexpr std::size_t kPiecesPerPass = 15;

Image laid(const Image& image, const std::vector<Image>& pieces, const Rect& e) {
    Image out = image;
    for (std::size_t i = 0; i < pieces.size(); i += kPiecesPerPass) {
        const auto first = pieces.begin() + std::ptrdiff_t(i);
        out = laidOnce(out, {first, first + std::ptrdiff_t(std::min(kPiecesPerPass, pieces.size() - i))}, e);
    }
    return out;
}

// Below this blurred weight (the share of a blur's reach that falls on
// clean pixels) a weighted average rests on too little: it is a quotient of
// two vanishing sums, and where strokes cover all of a blur's reach it is
// nothing over nothing. There the average gives way, smoothly, to the same
// average over a reach kLevelStep times wider, and so on while the pixels
// reached are still near: up to kNearLevels times the narrowest reach, or
// kNearShare of the photo's long edge when that is more. Where those too
// find (almost) no pixel left showing, the pixel stays as it was. A heal
// therefore takes its colour from the nearest pixels the strokes leave,
// never from a far corner that happens to be left clean (a dark corner
// would darken the whole photo), and never darkens towards black.
constexpr float kThinWeight = 0.015f, kNoWeight = 1e-4f;
constexpr double kLevelStep = 2, kNearLevels = 8, kNearShare = 0.25;

// The wider averages are smooth at the scale of their reach, so they are
// worked out on a copy of the frame at most kProbeEdge pixels on its long
// edge, scaled by a power of two (so that masks drawn on it come from the
// very brush grid the full frame uses), and stretched back.
constexpr double kProbeEdge = 256;

struct Probe {
    double scale = 1;  // probe pixels per frame pixel
    Rect extent;       // the frame at that scale, origin at 0
    Rect pixels;       // the whole pixels covering it
};

Probe probeOf(const Rect& e) {
    Probe p;
    while (std::max(e.width, e.height) * p.scale > kProbeEdge) p.scale /= 2;
    p.extent = {0, 0, e.width * p.scale, e.height * p.scale};
    p.pixels = {0, 0, std::ceil(p.extent.width), std::ceil(p.extent.height)};
    return p;
}

const imaging::Context& probeContext() {
    static const imaging::Context context;
    return context;
}

// t = how far a level's average is to be trusted: 1 from `enough` weight up.
inline float trust(float weight, float enough) { return weight > 0 ? std::min(1.0f, weight / enough) : 0.0f; }

// Colour over weight, never below black.
inline void quotient(const Pixel& s, float q[3]) {
    q[0] = std::max(0.0f, s.r / s.a), q[1] = std::max(0.0f, s.g / s.a), q[2] = std::max(0.0f, s.b / s.a);
}

// Colour × weight, the weight (grey) as alpha.
Image weightedSums(const Image& image, const Image& weight, const Rect& e) {
    static const imaging::ColorKernel weighted =
        imaging::ColorKernel::perPixel<2>("healWeighted", [](Point, const Pixel& p, const Pixel& w) {
            return Pixel{p.r * w.r, p.g * w.r, p.b * w.r, w.r};
        });
    return weighted.apply(e, {image, weight});
}

// `sums` over the frame e averaged over blocks of the probe's pixels as they
// are read (never held at full size), held as pixels: the wider averages'
// wide reach then reads nothing but them. The same for every radius, so it
// is made once. No image when the render fails.
Image sumsOnTheProbe(const Image& sums, const Rect& e) {
    const Probe p = probeOf(e);
    const Image blocks = filters::blockAverage(sums.translated(-e.minX(), -e.minY()), int(std::lround(1 / p.scale)));
    auto averaged = blocks ? probeContext().render(blocks, p.pixels, imaging::PixelFormat::RGBAf,
                                                   imaging::Encoding::raw, true)
                           : std::nullopt;
    return averaged ? Image::fromBitmap(std::move(*averaged)) : Image();
}

// The wider averages, within the near reach, of the sums (colour × weight
// over the frame e, weight as alpha, `small` on the probe) around a
// narrowest one of radius r, folded into one image over e: C (premultiplied)
// and A such that the fallback for a pixel P is P·(1 − A) + C. Folding from the widest in, each level taking
// over from the wider ones by its trust t: C ← C·(1 − t) + average·t and
// 1 − A ← (1 − A)·(1 − t). Blurred on the probe and the fold stretched back.
// No image when a step fails.
Image widerAverages(const Image& small, double r, const Rect& e) {
    const Probe p = probeOf(e);
    const double L = std::max(e.width, e.height), first = std::max(r, 1.0) * kLevelStep;
    const double nearest = std::max(kNearLevels * std::max(r, 1.0), kNearShare * L);
    std::vector<Image> levels;
    // A colour kernel takes at most 16 inputs.
    for (double at = first; small && levels.size() < 16; at *= kLevelStep) {
        levels.push_back(filters::gaussianBlur(small, at * p.scale).cropped(p.pixels));
        if (at >= nearest) break;
    }
    const int n = int(levels.size());
    const imaging::ColorKernel fold("healWider", n, [n](const Pixel* const* in, Pixel* out, int count, int, int) {
        for (int i = 0; i < count; ++i) {
            float c[3] = {0, 0, 0}, keep = 1, q[3];
            for (int k = n - 1; k >= 0; --k) {
                const Pixel& s = in[k][i];
                const float t = trust(s.a, kThinWeight);
                if (t <= 0) continue;
                quotient(s, q);
                for (int ch = 0; ch < 3; ++ch) c[ch] += (q[ch] - c[ch]) * t;
                keep *= 1 - t;
            }
            out[i] = Pixel{c[0], c[1], c[2], 1 - keep};
        }
    });
    const Image folded = n > 0 ? fold.apply(p.pixels, levels) : Image();
    auto bitmap = folded ? probeContext().render(folded, p.pixels, imaging::PixelFormat::RGBAf,
                                                 imaging::Encoding::raw, true)
                         : std::nullopt;
    if (!bitmap) return {};
    return Image::fromBitmap(std::move(*bitmap))
        .clampedToExtent()
        .transformed(imaging::AffineTransform::scale(1 / p.scale, 1 / p.scale).translatedBy(e.minX(), e.minY()))
        .cropped(e);
}

// The average of `image` weighted by a grey weight (transparent outside the
// frame e) with a Gaussian of radius r, and, given the sums on the probe
// (`small`), the wider ones it gives way to where the weight runs thin
// (widerAverages); `image` itself where no weight is found at all. Only
// pixels of the frame count, so the blur reads the frame and never the reach
// of a wide Gaussian beyond it (an image clamped to its edges is worked out
// over all of that reach, many frames for a heal as large as the photo). The weighted colour and the
// weight itself go through one blur, the weight as alpha: a small heal's
// blur is held at full size over all it reads (the length of a thin stroke
// across the photo), and two blurs would hold that twice. The sums on the
// probe read the whole frame once more, so they are made only where the
// strokes leave some pixel's surroundings thin.
template <typename Weight>
Image averageWithin(const Image& image, Weight&& weight, double r, const Rect& e, const Image& small = {}) {
    // The quotient is worked out again by each patch that reads it rather
    // than held: heals of a few large radii would each hold a frame of it.
    static const imaging::ColorKernel alone =
        imaging::ColorKernel::perPixel<2>("healAverage", [](Point, const Pixel& s, const Pixel& p) {
            const float t = trust(s.a, kNoWeight);
            float q[3] = {p.r, p.g, p.b};
            if (t > 0) quotient(s, q);
            return Pixel{p.r + (q[0] - p.r) * t, p.g + (q[1] - p.g) * t, p.b + (q[2] - p.b) * t, 1.0f};
        }).cheapToRepeat();
    static const imaging::ColorKernel backed =
        imaging::ColorKernel::perPixel<3>("healAverage", [](Point, const Pixel& s, const Pixel& w, const Pixel& p) {
            float v[3] = {p.r * (1 - w.a) + w.r, p.g * (1 - w.a) + w.g, p.b * (1 - w.a) + w.b}, q[3];
            const float t = trust(s.a, kThinWeight);
            if (t > 0) {
                quotient(s, q);
                for (int ch = 0; ch < 3; ++ch) v[ch] += (q[ch] - v[ch]) * t;
            }
            return Pixel{v[0], v[1], v[2], 1.0f};
        }).cheapToRepeat();
    const double radius = std::max(r, 1.0);
    // The blur weighs the photo afresh: sums read by one blur are worked
    // out as it reads them, sums shared by two would be held whole.
    const Image narrow = filters::gaussianBlur(weightedSums(image, weight(), e), radius);
    const Image wider = narrow && small ? widerAverages(small, r, e) : Image();
    Image out = !narrow ? Image() : wider ? backed.apply(e, {narrow, wider, image}) : alone.apply(e, {narrow, image});
    return out ? out : filters::gaussianBlur(image.clampedToExtent(), radius).cropped(e);
}

// The average colour of the surroundings (the photo weighted by `keep`)
// needs its wider fallbacks when, somewhere in the area the strokes cover,
// the weight a blur of radius r finds falls near kThinWeight. Worked out on
// the probe (`keep` is the strokes' keep mask drawn on it, the same for every
// radius); the margin covers what its scale blurs away.
constexpr double kProbeMargin = 4;

bool thinOnTheProbe(const Image& keep, double r, const Rect& e) {
    const Probe p = probeOf(e);
    const Rect inside{0, 0, std::max(1.0, std::floor(p.extent.width)), std::max(1.0, std::floor(p.extent.height))};
    const Image weight = keep ? filters::gaussianBlur(keep, std::max(r * p.scale, 0.0)) : Image();
    if (!weight) return true;
    auto k = probeContext().render(keep, inside, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true);
    auto w = probeContext().render(weight, inside, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true);
    if (!k || !w) return true;
    for (int row = 0; row < k->height; ++row) {
        const float* kr = k->row<float>(row);
        const float* wr = w->row<float>(row);
        for (int x = 0; x < k->width; ++x)
            if (kr[4 * x] < 0.999f && wr[4 * x] < kProbeMargin * kThinWeight) return true;
    }
    return false;
}

// White where no stroke of `all` lies, over `on`.
Image keepOn(const MaskLayer& all, const Rect& on, const Image& image) {
    return outside(MaskBuilder::mask(all, on, image));
}

// The same on the probe of the image's frame, held as pixels.
Image keepOnTheProbe(const MaskLayer& all, const Image& image) {
    const Image drawn = keepOn(all, probeOf(image.extent()).extent, image);
    return probeContext().materialize(drawn, imaging::PixelFormat::RGBAf).orElse(drawn);
}

// A clone source's offset in whole pixels (x, y up). A shift by a fraction
// of a pixel would resample the photo under every clone into a buffer of
// its own, held until the patches are laid: hundreds of clones would hold
// gigabytes. A whole-pixel shift is read in place, and moves the texture by
// at most half a pixel. Shifts past the frame all read its edge pixels, so
// they are held to one frame's width and height. Nothing for a shift that
// is not a number.
std::optional<std::array<double, 2>> cloneShift(const NPoint& source, const Rect& e) {
    const double dx = -source.x * e.width, dy = source.y * e.height;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
    return std::array<double, 2>{std::round(std::clamp(dx, -e.width, e.width)),
                                 std::round(std::clamp(dy, -e.height, e.height))};
}

// What a clone at `by` reads of the frame e for its patch over `reach`:
// the reach moved back by the shift, in whole pixels, brought within the
// frame (at least a pixel wide, so a source past the frame reads its edge).
// Clamping to this part reads, over the moved reach, the very pixels that
// clamping to the whole frame reads.
Rect sourceBox(const Rect& reach, const std::array<double, 2>& by, const Rect& e) {
    const Rect r = imaging::IRect::covering(reach).toRect().offsetBy(-by[0], -by[1]);
    const auto axis = [](double a0, double a1, double e0, double e1) {
        const double lo = std::clamp(a0, e0, e1 - 1);
        return std::array<double, 2>{lo, std::clamp(a1, lo + 1, e1)};
    };
    const auto [x0, x1] = axis(r.x, r.x + r.width, e.x, e.x + e.width);
    const auto [y0, y1] = axis(r.y, r.y + r.height, e.y, e.y + e.height);
    return Rect::fromEdges(x0, y0, x1, y1);
}

// `image` (within the frame) as a clone at `by` reads it over `reach`: the
// part it reads with its edges carried outward, moved by the shift. Each
// clone clamps only the part it reads: one clamp of the whole frame shared by
// clones at different shifts is held in memory over all their reads, beyond
// the frame too (gigabytes for a hundred clones).
Image shiftedSource(const Image& image, const Rect& reach, const std::array<double, 2>& by, const Rect& e) {
    return image.cropped(sourceBox(reach, by, e)).clampedToExtent().translated(by[0], by[1]).cropped(e);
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

bool surroundingsRunThin(const QList<BrushStroke>& strokes, double r, const Image& image) {
    const Rect e = image.extent();
    if (strokes.isEmpty() || e.isEmpty() || e.isInfinite()) return false;
    return thinOnTheProbe(keepOnTheProbe(layerOf(strokes, kAllFactor, 0), image), r, e);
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
    // What the classic heals read of the unhealed image is made once and
    // shared: the photo itself and the surroundings' average colour for
    // each radius in use (every spot of one brush size reads the same
    // average, each where it lies). Made afresh for every stroke, each would
    // be worked out again: hundreds of spots would read the frame hundreds
    // of times. Each clone carries the edges outward only of the part it
    // reads (shiftedSource).
    const Image unhealed = opaque(image);
    std::vector<std::pair<double, Image>> fills, sources;
    const auto keep = [&] { return keepOn(all, e, image); };
    // The keep mask on the probe, drawn once for all the radii that ask
    // whether their surroundings run thin.
    Image probeKeep;
    const auto runsThin = [&](double r) {
        if (!probeKeep) probeKeep = keepOnTheProbe(all, image);
        return thinOnTheProbe(probeKeep, r, e);
    };
    // The surroundings' sums on the probe, made once for all the radii whose
    // surroundings run thin. The wider averages weigh each pixel by how much
    // of it the patches leave showing (one minus the union of their soft
    // masks), not by the all-strokes area: where strokes cover nearly the
    // whole frame, the pixels between neighbouring patches are the nearest
    // the photo still shows, and a heal takes its colour from them rather
    // than from a far corner that happens to be left clean (a dark corner
    // would darken the whole photo).
    Image probeSums;
    const auto widerFor = [&](double r) {
        if (!runsThin(r)) return Image();
        if (!probeSums) {
            const Image showing = outside(MaskBuilder::mask(layerOf(strokes, kClassicFactor, kClassicFeather), e, image));
            probeSums = sumsOnTheProbe(weightedSums(unhealed, showing, e), e);
        }
        return probeSums;
    };
    const auto frame = [&] { return Image::constantColor(imaging::Color::white()).cropped(e); };
    // Each spot's own soft mask is drawn on a brush grid of its own; without
    // the inpainting model nothing a spot draws depends on another, so the
    // grids are drawn side by side rather than one after another (hundreds
    // of spots would otherwise keep one core busy for seconds before the
    // render starts).
    struct Spot {
        Image mask;
        Rect reach;
    };
    std::vector<Spot> spots(static_cast<std::size_t>(strokes.size()));
    const auto drawSpot = [&](qsizetype i) {
        const MaskLayer classic = layerOf({strokes[i]}, kClassicFactor, kClassicFeather);
        spots[std::size_t(i)] = {MaskBuilder::mask(classic, e, image), MaskBuilder::support(classic, e)};
    };
    if (!ai) {
        imaging::parallelFor(0, int(strokes.size()), 1, [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i) drawSpot(i);
        });
        // Each thread drew its spots on canvases of a whole grid, which the
        // allocator keeps in that thread's arena once freed: sixty spots
        // left 290 MB resident beside the render that follows. They are
        // handed back now, when there are enough to matter.
        if (strokes.size() >= kSpotsWorthReleasing) releaseFreedMemory();
    }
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
        if (ai) drawSpot(i);
        const Image m = spots[std::size_t(i)].mask;
        const Rect reach = spots[std::size_t(i)].reach;
        if (!m || reach.isEmpty()) continue;
        const double r = L * s.radius * 1.6;
        // The surroundings' average colour from the pixels outside all strokes.
        auto found = std::find_if(fills.begin(), fills.end(), [&](const auto& f) { return f.first == r; });
        if (found == fills.end())
            found = fills.insert(fills.end(), {r, averageWithin(unhealed, keep, r, e, widerFor(r))});
        const Image fill = found->second;
        Image patch = fill;
        if (s.source) {
            const std::optional<std::array<double, 2>> by = cloneShift(*s.source, e);
            if (!by) continue;
            // The source's own average colour is the photo's average around
            // the source, moved with it: one average of the photo for each
            // radius serves every clone of that size.
            auto blurred = std::find_if(sources.begin(), sources.end(), [&](const auto& f) { return f.first == r; });
            if (blurred == sources.end())
                blurred = sources.insert(sources.end(), {r, averageWithin(unhealed, frame, r, e)});
            patch = textured(shiftedSource(unhealed, reach, *by, e), fill,
                             shiftedSource(blurred->second, reach, *by, e), e);
        }
        if (Image p = piece(patch, m, reach)) pieces.push_back(p);
    }
    return laid(current, pieces, e);
}

}  // namespace qf::Healer
