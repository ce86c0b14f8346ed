// Stage 16 of the portrait chain: garments recoloured to a target hue,
// saturation and, optionally, a target brightness.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/portrait/PortraitKernels.h"
#include "engine/portrait/PortraitRetouch.h"
#include "imaging/ColorTransfer.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/MemoryShortfall.h"
#include "imaging/Parallel.h"
#include "imaging/graph/Simd.h"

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
// frame by smooth enlargement. The working size is in whole pixels and the
// enlargement carries its edges outward, so the mask is opaque up to the
// frame's edges: a part-covered edge pixel would be partly transparent, and
// multiplied with the pattern kept it read as the garment along the border.
// The region at that working size, at the origin, how many frame pixels a
// working pixel spans along each axis, and how far (in working pixels) the
// grow and the feather carry the mask beyond the region.
struct WorkingRegion {
    Image mask;
    double kx = 1, ky = 1;
    double reach = 0;
};
WorkingRegion workingRegion(const ClothesRecolor& g, const Image& region, const Rect& e, double L) {
    const Rect r = region.extent();
    const double grow = g.grow != 0 ? std::max(L * std::abs(g.grow) / 100 * 0.008, 1.0) : 0;
    const double feather = g.feather > 0 ? L * g.feather / 100 * 0.005 : 0;
    double k = std::min(e.width / r.width, e.height / r.height);  // frame pixels to a working pixel
    if (grow > 0) k = std::min(k, grow / 4);
    if (feather > 0) k = std::min(k, feather);
    if (!(k >= 2)) k = 1;
    const Rect w{0, 0, std::max(1.0, std::round(e.width / k)), std::max(1.0, std::round(e.height / k))};
    Image m = region.translated(-r.minX(), -r.minY())
                  .clampedToExtent()
                  .transformed(imaging::AffineTransform::scale(w.width / r.width, w.height / r.height))
                  .cropped(w);
    if (grow > 0) {
        const Image c = m.clampedToExtent();
        const Image grown = g.grow > 0 ? filters::morphologyMaximum(c, grow / k) : filters::morphologyMinimum(c, grow / k);
        if (grown) m = grown.cropped(w);
    }
    if (feather > 0) m = blur(m, feather / k);
    // The blur's tail, faint as it is, reaches a few of its radii.
    const double reach = (g.grow > 0 ? grow / k : 0) + (feather > 0 ? 6 * feather / k : 0);
    return {m, e.width / w.width, e.height / w.height, reach};
}

Image regionOnFrame(const ClothesRecolor& g, const Image& region, const Rect& e, double L) {
    const WorkingRegion w = workingRegion(g, region, e, L);
    return w.kx != 1 || w.ky != 1 ? enlarged(w.mask, w.kx, w.ky, e) : w.mask.translated(e.minX(), e.minY()).cropped(e);
}

// The parts of `support` (on the frame `e`) where the working region `w`,
// lit within `lit` (working pixels), may differ from black: the frame in
// bands of rows, each only as wide as the region is lit in its rows and
// `reach` working pixels around them. A garment in two parts far apart (two
// sleeves, a panel each side of the face) is then worked out over those
// parts, not over the box holding both. Nothing when the bands save little.
std::vector<Rect> litPieces(const WorkingRegion& w, const Rect& lit, int reach, const Rect& e, const Rect& support) {
    static const imaging::Context context;
    const std::optional<imaging::Bitmap> pixels =
        context.render(w.mask, lit, imaging::PixelFormat::RGBA16, imaging::Encoding::raw);
    if (!pixels) return {};
    const int H = pixels->height, W = pixels->width;
    // Each row's lit columns (bitmap row 0 is the top of `lit`), counted from
    // the bottom up as the frame's rows are.
    std::vector<std::pair<int, int>> rows(std::size_t(H), {W, 0});
    for (int y = 0; y < H; ++y) {
        const std::uint16_t* p = pixels->row<std::uint16_t>(H - 1 - y);
        std::pair<int, int>& r = rows[std::size_t(y)];
        for (int x = 0; x < W; ++x)
            if (p[4 * x] || p[4 * x + 1] || p[4 * x + 2]) r = {std::min(r.first, x), x + 1};
    }
    // Bands of about 128 frame rows.
    const int band = std::max(1, int(std::lround(128 / w.ky)));
    std::vector<Rect> pieces;
    double area = 0;
    for (int b0 = -reach; b0 < H + reach; b0 += band) {
        const int b1 = std::min(b0 + band, H + reach);
        int x0 = W, x1 = 0;
        for (int y = std::max(0, b0 - reach); y < std::min(H, b1 + reach); ++y)
            x0 = std::min(x0, rows[std::size_t(y)].first), x1 = std::max(x1, rows[std::size_t(y)].second);
        if (x1 <= x0) continue;
        const Rect piece = Rect{e.minX() + (lit.x + x0 - reach) * w.kx, e.minY() + (lit.y + b0) * w.ky,
                                (x1 - x0 + 2 * reach) * w.kx, (b1 - b0) * w.ky}
                               .integral()
                               .intersected(support);
        if (piece.isEmpty()) continue;
        pieces.push_back(piece);
        area += piece.width * piece.height;
    }
    if (area > 0.75 * support.width * support.height) return {};
    return pieces;
}

// Where the garment's area may differ from black on the frame `e`: the lit
// part of its region at the working size, brought to the frame with a margin
// for the enlargement's reach. Infinite when a stroke paints (it may reach
// anywhere) or the region cannot be read.
Rect areaSupport(const ClothesRecolor& g, const Image& region, const Rect& e, double L,
                 std::vector<Rect>* pieces = nullptr) {
    if (pieces) pieces->clear();
    if (!region || region.extent().isEmpty() || region.extent().isInfinite()) return Rect::infinite();
    if (std::any_of(g.strokes.begin(), g.strokes.end(), [](const BrushStroke& s) { return !s.erase; }))
        return Rect::infinite();
    const WorkingRegion w = workingRegion(g, region, e, L);
    if (!w.mask) return Rect::infinite();
    // The mask is read around the region's own lit part, as far as the
    // enlargement, the grow and the feather carry it: at a working size
    // close to the frame's (a small grow) the whole mask would take as long
    // as the garment. Read whole when its lit part reaches that far.
    const Rect r = region.extent(), all = w.mask.extent();
    const Rect seed = litBounds(region, r);
    if (seed.isEmpty()) return seed;
    Rect lit = Rect::infinite();
    if (!seed.isInfinite()) {
        const double sx = all.width / r.width, sy = all.height / r.height;
        const Rect near = Rect{(seed.x - r.x) * sx, (seed.y - r.y) * sy, seed.width * sx, seed.height * sy}
                              .outsetBy(2 * std::max(sx, sy) + w.reach + 2)
                              .integral()
                              .intersected(all);
        lit = litBounds(w.mask, near);
        const bool reaches = !lit.isInfinite() && !lit.isEmpty() &&
                             ((lit.minX() <= near.minX() && near.minX() > all.minX()) ||
                              (lit.maxX() >= near.maxX() && near.maxX() < all.maxX()) ||
                              (lit.minY() <= near.minY() && near.minY() > all.minY()) ||
                              (lit.maxY() >= near.maxY() && near.maxY() < all.maxY()));
        if (reaches) lit = Rect::infinite();
    }
    if (lit.isInfinite()) lit = litBounds(w.mask, all);
    if (lit.isInfinite() || lit.isEmpty()) return lit;
    // The enlargement reads a few working pixels around each frame pixel.
    constexpr int kReach = 3;
    const Rect support = Rect{e.minX() + (lit.x - kReach) * w.kx, e.minY() + (lit.y - kReach) * w.ky,
                              (lit.width + 2 * kReach) * w.kx, (lit.height + 2 * kReach) * w.ky}
                             .integral()
                             .intersected(e);
    // Pieces pay for the mask's second reading only on a garment that takes
    // a good part of the frame, and not most of it (that is held whole).
    const double part = support.width * support.height, frame = e.width * e.height;
    if (pieces && 16 * part >= frame && 2 * part <= frame) *pieces = litPieces(w, lit, kReach, e, support);
    return support;
}

// The garment's region on `image` refined by its strokes, patterns not yet
// left out.
Image clothShape(const ClothesRecolor& g, const Image& region, const Image& image, double L) {
    const Rect e = image.extent();
    Image m;
    if (region && !region.extent().isEmpty() && !region.extent().isInfinite()) m = regionOnFrame(g, region, e, L);
    return refined(m, g.strokes, e);
}

// Where the garment's own colour runs (1) and where a pattern on it differs
// (towards 0), judged against its mean colour around each pixel inside the
// shape `m`. Empty when the garment keeps no pattern.
Image patternKept(const ClothesRecolor& g, const Image& m, const Image& image, double L) {
    if (!g.keepPattern || !Kernels::clothKeep().isValid()) return {};
    const Rect e = image.extent();
    const Image ref = blurInside(image, m, 0.012 * L);
    const Image k = run(Kernels::clothKeep(), e, {white(e), blur(image, 0.0004 * L), ref});
    if (!k) return {};
    const double r2 = std::max(0.0007 * L, 1.0);
    const Image wide = filters::morphologyMaximum(k.clampedToExtent(), r2);
    return wide ? blur(wide.cropped(e), 0.6 * r2) : Image();
}

// The garment's area: its shape with the pattern kept (when there is one)
// left out, and skin, unless the tap itself lies on it: the probe (skinProbe's,
// or its one pixel held beforehand) is read as the garment's pixels are
// worked out, in the same render. No image without a shape.
Image areaOf(const Image& shape, const Image& pattern, const Image& image, const Image& probe) {
    if (!shape) return {};
    const Image m = pattern ? times(shape, pattern) : shape;
    const Rect e = image.extent();
    if (probe) return run(Kernels::notSkinUnlessTapped(), e, {m, image, probe.clampedToExtent()}).orElse(m);
    return run(Kernels::notSkin(), e, {m, image}).orElse(m);
}

Image areaOf(const ClothesRecolor& g, const Image& shape, const Image& pattern, const Image& image) {
    return shape ? areaOf(shape, pattern, image, skinProbe(image, g)) : Image();
}

}  // namespace

Image clothArea(const ClothesRecolor& g, const Image& region, const Image& image, double L) {
    const Image m = clothShape(g, region, image, L);
    return m ? areaOf(g, m, patternKept(g, m, image, L), image) : Image();
}

namespace {

// The long edge of the copy a garment's tone is read on: the preview's, on
// which the garments were found.
constexpr double kToneEdge = 2400;

// One garment recoloured on `current`: brought to its tone by the mean
// luminance `a` / `w` when it has one, else shifted by its lightness.
Image recoloured(const ClothesRecolor& g, const Image& current, const Image& area, const Image& a, const Image& w,
                 const Rect& support, Rect& changed) {
    const Rect E = current.extent();
    const double light = g.color.lightness / 100;
    const double s = std::clamp((g.saturation / 100 + 1) * 0.8, 0.0, 1.0);
    const imaging::Color target = Kernels::rgb(g.color.hue, s);
    Image x;
    if (a && w)
        x = run(Kernels::recolorToTone(target, light, *g.tone), E, {current, a.clampedToExtent(), w.clampedToExtent()});
    else
        x = run(Kernels::recolor(target, std::clamp(light, -4.0, 3.0)), E, {current});
    return through(current, x, scaled(area, g.color.amount / 100), support, changed);
}

const imaging::Context& copyContext() {
    static const imaging::Context context;
    return context;
}

// An image held in memory (16-bit half float, as a held image is) that the
// garments are pasted into one after another: each garment's part is
// rendered once (on every core) and written over the held pixels in place,
// so the garments after it and the render read one image, with no blend
// left for each garment to work out over the whole frame, and no garment's
// pixels held beside it.
class PastedFrame {
public:
    explicit PastedFrame(const Image& image) { hold(image); }
    // No image when the pixels could not be held.
    const Image& image() const { return image_; }
    // The held pixels (rows from the top), until the next paste.
    const imaging::Bitmap* pixels() const { return pixels_; }

    // `next`, which differs from the held image only inside `part`, written
    // in: only that part is rendered, unless it covers most of the image (or
    // an unknown part), when the whole of `next` is held instead. False,
    // leaving the held image as it was, when `next` cannot be rendered.
    // With `pieces` (parts of `part`), only those are rendered. When `next`
    // reads the held pixels only at the pixel it makes (`pointwise`), each
    // band of its rows is written in as soon as it is rendered.
    bool paste(const Image& next, const Rect& part, const std::vector<Rect>& pieces = {}, bool pointwise = false) {
        if (!image_ || next.isSameAs(image_)) return bool(image_);
        const Rect E = image_.extent();
        if (part.isInfinite() || 2 * part.width * part.height > E.width * E.height) return hold(next);
        const std::vector<Rect> parts = pieces.empty() ? std::vector<Rect>{part} : pieces;
        if (pointwise) return pasteInPlace(next, parts);
        // Every part is rendered before any is written: `next` reads the
        // held pixels (the garment's own colour under its tap among them).
        std::vector<std::pair<Rect, imaging::Bitmap>> patches;
        for (const Rect& piece : parts) {
            const Rect P = piece.intersected(E).integral().intersected(E);
            if (P.isEmpty()) continue;
            std::optional<imaging::Bitmap> patch =
                copyContext().render(next, P, kFormat, imaging::Encoding::linearSRGB, true);
            if (!patch || patch->rowBytes() > pixels_->rowBytes()) return false;
            patches.emplace_back(P, std::move(*patch));
        }
        for (const auto& [P, patch] : patches) {
            // Rows from the top.
            const int top = int(E.maxY() - P.maxY());
            const std::size_t left = std::size_t(P.minX() - E.minX()) * (pixels_->rowBytes() / std::size_t(E.width));
            const imaging::Bitmap& rows = patch;
            imaging::parallelFor(0, rows.height, 64, [&](int from, int to) {
                for (int y = from; y < to; ++y)
                    std::memcpy(pixels_->row<std::uint8_t>(top + y) + left, rows.row<std::uint8_t>(y),
                                rows.rowBytes());
            });
        }
        return true;
    }

private:
    static constexpr imaging::PixelFormat kFormat = imaging::PixelFormat::RGBAh;

    // The parts of `next` rendered band by band straight into the held
    // pixels: no patch of a garment's part is made beside the frame (a
    // garment over the figure filled 75 MB of fresh pages at 24 MP). `next`
    // reads each held pixel only for the pixel it makes, so a band's rows
    // are final when written and no other band reads them. A render stops
    // midway only when memory runs out; the chain hears of it and is not
    // used.
    bool pasteInPlace(const Image& next, const std::vector<Rect>& parts) {
        constexpr int kBandRows = 64;
        const Rect E = image_.extent();
        const std::size_t pixelBytes = pixels_->rowBytes() / std::size_t(E.width);
        for (const Rect& piece : parts) {
            const Rect P = piece.intersected(E).integral().intersected(E);
            if (P.isEmpty()) continue;
            const int top = int(E.maxY() - P.maxY());  // rows from the top
            const std::size_t left = std::size_t(P.minX() - E.minX()) * pixelBytes;
            imaging::RenderStats stats;
            bool done = false;
            try {
                done = copyContext().renderBands(
                    next, P, kFormat, imaging::Encoding::linearSRGB, true, kBandRows,
                    [&](int band, const imaging::Bitmap& rows) {
                        for (int y = 0; y < rows.height; ++y)
                            std::memcpy(pixels_->row<std::uint8_t>(top + band * kBandRows + y) + left,
                                        rows.row<std::uint8_t>(y), rows.rowBytes());
                    },
                    &stats);
            } catch (const std::bad_alloc&) {
                stats.outOfMemory = true;
            }
            if (!done) {
                if (stats.outOfMemory) imaging::MemoryShortfall::record();
                return false;
            }
        }
        return true;
    }

    bool hold(const Image& image) {
        imaging::Bitmap* pixels = nullptr;
        const Image held = copyContext().hold(image, kFormat, pixels);
        // Pasting writes whole pixels: the held pixels must be the image's own.
        const Rect e = held ? held.extent() : Rect();
        if (!pixels || e != image.extent() || pixels->width != e.width || pixels->height != e.height) return false;
        image_ = held, pixels_ = pixels;
        return true;
    }

    Image image_;
    imaging::Bitmap* pixels_ = nullptr;  // image_'s own pixels
};

// The part of the copy `e` (the frame `E` reduced by `f`, at the origin) a
// garment's reading on it covers: where its area may differ from black on
// the copy, and where it may on the frame (`onFrame`) brought down to the
// copy (the frame reads its kept pattern there), with a few pixels more for
// the enlargement's reach. Whole pixels within the copy; the whole copy when
// either is not known.
Rect copyPart(const ClothesRecolor& g, const Image& region, const Rect& e, const Rect& onFrame, const Rect& E,
              double L, int f) {
    const Rect onCopy = areaSupport(g, region, e, L / f);
    if (onCopy.isInfinite() || onFrame.isInfinite()) return e;
    constexpr double kReach = 3;
    Rect part = onCopy;
    if (!onFrame.isEmpty())
        part = part.united(Rect{(onFrame.minX() - E.minX()) / f - kReach, (onFrame.minY() - E.minY()) / f - kReach,
                                onFrame.width / f + 2 * kReach, onFrame.height / f + 2 * kReach});
    return part.integral().intersected(e);
}

// What a garment reads of the whole frame, worked out on a copy: its mean
// for a tone (a: colour times area, w: area, as constant images) and where
// its pattern is kept, at the copy's size, over the part of the copy the
// garment covers (none when it covers nothing).
struct ReadOnACopy {
    Image a, w, pattern;
};

// The copy of `image` reduced by `f` the garments are read on, at the origin.
PastedFrame copyOf(const Image& image, int f) {
    const Rect E = image.extent();
    return PastedFrame(filters::blockAverage(image.translated(-E.minX(), -E.minY()), f)
                           .cropped(Rect{0, 0, std::floor(E.width / f), std::floor(E.height / f)}));
}

// The same copy of the frame held in `frame`: each pixel the mean of its
// f × f block (summed in the block average's order), the frame's last rows
// and columns beyond whole blocks left out. It is averaged straight from the
// held pixels on every core, rather than rendered from the held image as a
// second pass over the graph: every garment waits for the copy.
PastedFrame copyOf(const PastedFrame& frame, int f) {
    using imaging::detail::f4;
    using imaging::detail::load4;
    using imaging::detail::splat;
    using imaging::detail::store4;
    const imaging::Bitmap* held = frame.pixels();
    if (!held || held->format != imaging::PixelFormat::RGBAh || f < 1) return PastedFrame(Image());
    const int W = held->width, H = held->height, w = W / f, h = H / f;
    if (w < 1 || h < 1) return PastedFrame(Image());
    imaging::Bitmap small(w, h, imaging::PixelFormat::RGBAh, imaging::Encoding::linearSRGB);
    small.premultiplied = true;
    const float scale = 1.0f / (float(f) * float(f));
    imaging::parallelFor(0, h, 8, [&](int from, int to) {
        std::vector<float> row(std::size_t(w) * f * 4), acc(std::size_t(w) * 4);
        for (int r = from; r < to; ++r) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            // Output row r from the top is block j from the bottom; its rows
            // are summed from the bottom up.
            const int j = h - 1 - r;
            for (int y = j * f; y < (j + 1) * f; ++y) {
                imaging::half::toFloats(held->row<std::uint16_t>(H - 1 - y), row.data(), row.size());
                // A block's pixels in the row, left to right, the four
                // channels at once (each lane adds as one float would).
                const float* q = row.data();
                for (int x = 0; x < w; ++x) {
                    float* a = acc.data() + std::size_t(x) * 4;
                    f4 sum = load4(a);
                    for (int k = 0; k < f; ++k, q += 4) sum += load4(q);
                    store4(a, sum);
                }
            }
            const f4 k = splat(scale);
            for (std::size_t x = 0; x < acc.size(); x += 4) store4(acc.data() + x, load4(acc.data() + x) * k);
            imaging::half::fromFloats(acc.data(), small.row<std::uint16_t>(r), acc.size());
        }
    });
    return PastedFrame(Image::fromBitmap(std::move(small)));
}

// The garments up to `upTo` read on `copy` (the frame `E` reduced by `f`),
// each on the copy the ones before it recoloured, each handed to `ready` with
// its index as soon as it is read; each garment's area on the copy is
// rendered once, and only over the garment's own part of the copy, so the
// work is the garments' and not the square of their count, nor a whole copy
// for each.
void readOnACopy(const Portrait& p, const std::vector<Image>& regions, const std::vector<Rect>& supports,
                 PastedFrame& copy, const Rect& E, double L, int f, std::size_t upTo,
                 const std::function<void(std::size_t, const ReadOnACopy&)>& ready) {
    const imaging::Context& context = copyContext();
    const Rect e = copy.image().extent();
    auto constant = [](const imaging::Pixel& v) { return Image::constantColor({v.r, v.g, v.b, 1}); };
    Rect unused;
    for (std::size_t i = 0; i < upTo; ++i) {
        ReadOnACopy r;
        const ClothesRecolor& g = p.clothes[qsizetype(i)];
        const Image small = copy.image();
        const Image m = g.color.amount > 0 ? clothShape(g, regions[i], small, L / f) : Image();
        // Outside its part the garment's area is black: its pattern is not
        // read there, and its means add nothing from there.
        const Rect S = m ? copyPart(g, regions[i], e, supports[i], E, L, f) : Rect();
        if (!S.isEmpty()) {
            if (const Image pattern = patternKept(g, m, small, L / f))
                r.pattern = context.materialize(pattern.cropped(S));
            if (const Image inside = context.materialize(areaOf(g, m, r.pattern, small).cropped(S))) {
                if (g.tone) {
                    // Averaged over the whole copy, as the frame's own render would.
                    const auto sum = context.averagePixel(times(small.cropped(S), inside), e),
                               weight = context.averagePixel(inside, e);
                    if (sum && weight) {
                        r.a = constant(*sum);
                        r.w = constant(*weight);
                    }
                }
                ready(i, r);
                // The recolour reads the copy at each pixel alone (its area is held).
                if (i + 1 < upTo) copy.paste(recoloured(g, small, inside, r.a, r.w, S, unused), S, {}, true);
                continue;
            }
        }
        ready(i, r);
    }
}

// The readings of the garments up to `upTo` on a copy, worked out on a
// thread of their own beside the garments at full size, each handed on as
// soon as it is read: a garment at full size waits only for its own. A
// render there that failed for want of memory before a reading was handed
// on counts where that reading is taken.
class CopyReadings {
public:
    CopyReadings(const Portrait& p, const std::vector<Image>& regions, const std::vector<Rect>& supports,
                 PastedFrame copy, const Rect& E, double L, int f, std::size_t upTo)
        : read_(upTo), shortOfMemory_(upTo, 0) {
        for (std::promise<ReadOnACopy>& r : read_) got_.push_back(r.get_future());
        work_ = [this, &p, &regions, &supports, copy = std::move(copy), E, L, f, upTo]() mutable {
            std::size_t handed = 0;
            const imaging::MemoryShortfall shortfall;
            try {
                readOnACopy(p, regions, supports, copy, E, L, f, upTo, [&](std::size_t i, const ReadOnACopy& r) {
                    shortOfMemory_[i] = shortfall.happened();
                    read_[i].set_value(r);
                    handed = i + 1;
                });
            } catch (...) {
                for (std::size_t i = handed; i < read_.size(); ++i) read_[i].set_exception(std::current_exception());
            }
        };
        try {
            running_ = std::async(std::launch::async, [this] { work_(); });
        } catch (const std::system_error&) {
            work_();
        }
    }
    ~CopyReadings() {
        if (running_.valid()) running_.wait();
    }
    CopyReadings(const CopyReadings&) = delete;
    CopyReadings& operator=(const CopyReadings&) = delete;

    std::size_t size() const { return got_.size(); }
    // Garment i's reading, once it is read; what reading it threw is thrown on.
    ReadOnACopy operator[](std::size_t i) {
        ReadOnACopy r = got_[i].get();
        if (shortOfMemory_[i]) imaging::MemoryShortfall::record();
        return r;
    }

private:
    std::vector<std::promise<ReadOnACopy>> read_;
    std::vector<std::future<ReadOnACopy>> got_;
    std::vector<char> shortOfMemory_;  // each set before its reading's promise, read after its future
    std::function<void()> work_;
    std::future<void> running_;
};

}  // namespace

Image garmentStage(const Portrait& p, const Image& image, const FaceMasks& masks, double L, Rect& changed,
                   bool* held) {
    if (held) *held = false;
    if (!masks.info || p.clothes.isEmpty()) return image;
    const std::vector<Image>& regions = masks.info->clothes;
    const std::size_t n = std::min(std::size_t(p.clothes.size()), regions.size());
    const Rect E = image.extent();
    // A tone is reached through the garment's mean luminance, a statistic of
    // the whole frame after the garments before it, and a kept pattern is
    // judged against the garment's mean colour far around each pixel. On a
    // frame larger than the preview both are read beforehand on a copy of
    // about the preview's size, as the garments themselves were found (and
    // as the preview showed them), so a large render neither reaches far
    // around every band for them nor works the frame out again for every
    // garment's mean. On a smaller frame they are read in the render that
    // recolours it.
    std::size_t upTo = 0;  // garments up to the last one that reads the frame
    for (std::size_t i = 0; i < n; ++i) {
        const ClothesRecolor& g = p.clothes[qsizetype(i)];
        if ((g.tone || g.keepPattern) && g.color.amount > 0) upTo = i + 1;
    }
    const int f = int(std::ceil(std::max(E.width, E.height) / kToneEdge));
    // On a frame larger than the preview, where each garment's area may
    // differ from black: only that part is worked out.
    std::vector<Rect> supports(n, Rect::infinite());
    std::vector<std::vector<Rect>> pieces(n);
    bool recolours = false;  // a garment has a colour to take
    for (std::size_t i = 0; i < n; ++i) recolours |= p.clothes[qsizetype(i)].color.amount > 0;
    // Found on a thread of its own, one garment after another (each holds
    // its working region while it is read): a render there that failed for
    // want of memory counts here, where the parts are taken.
    bool shortOfMemory = false;
    const auto findSupports = [&] {
        const imaging::MemoryShortfall shortfall;
        for (std::size_t i = 0; i < n; ++i)
            if (p.clothes[qsizetype(i)].color.amount > 0)
                supports[i] = areaSupport(p.clothes[qsizetype(i)], regions[i], E, L, &pieces[i]);
        shortOfMemory = shortfall.happened();
    };
    Image current = image;
    std::optional<CopyReadings> read;
    std::optional<PastedFrame> frame;
    if (f > 1 && recolours) {
        // The copy, each garment and the render read the stage's input, the
        // heals and the retouch before it: held in memory once, it is not
        // worked out again for each of them. The garments are pasted into it.
        // Their parts are found on their small regions while it is held (the
        // hold reads the whole frame on every core).
        std::future<void> finding;
        try {
            finding = std::async(std::launch::async, findSupports);
        } catch (const std::system_error&) {
            findSupports();
        }
        frame.emplace(image);
        if (finding.valid()) finding.get();
        if (shortOfMemory) imaging::MemoryShortfall::record();
        bool working = false;  // a garment changes some part of the frame
        for (std::size_t i = 0; i < n; ++i)
            working |= p.clothes[qsizetype(i)].color.amount > 0 && !supports[i].isEmpty();
        if (working && frame->image()) current = frame->image();
        else frame.reset();  // held for nothing when no garment changes the frame
        // The copy is made before any garment is pasted into the frame.
        if (working && upTo > 0)
            if (PastedFrame copy = frame ? copyOf(*frame, f) : copyOf(current, f); copy.image())
                read.emplace(p, regions, supports, std::move(copy), E, L, f, upTo);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const ClothesRecolor& g = p.clothes[qsizetype(i)];
        if (!(g.color.amount > 0)) continue;
        Image area, a, w;
        bool pointwise = false;  // the garment reads the frame at each pixel alone
        if (read && i < read->size()) {
            const ReadOnACopy r = (*read)[i];
            const Image pattern = r.pattern ? enlarged(r.pattern, f, f, E) : Image();
            if (const Image shape = clothShape(g, regions[i], current, L)) {
                // With its means and pattern read on the copy, the garment
                // reads the frame beyond each pixel only for its skin probe:
                // that pixel is worked out beforehand, as its area reads it.
                const Image probe = skinProbe(current, g);
                const Image held = probe ? copyContext().materialize(probe, imaging::PixelFormat::RGBAf) : Image();
                pointwise = !probe || held;
                area = areaOf(shape, pattern, current, held ? held : probe);
            }
            a = r.a, w = r.w;
        } else {
            area = clothArea(g, regions[i], current, L);
            if (area && g.tone) {
                a = filters::areaAverage(times(current, area), E);
                w = a ? filters::areaAverage(area, E) : Image();
            }
        }
        if (!area) continue;
        // On a frame larger than the preview only the garment's own part is
        // worked out, at once and on every core, and pasted into the held
        // frame: the rest of the frame passes through.
        const Image next = recoloured(g, current, area, a, w, f > 1 ? supports[i] : Rect::infinite(), changed);
        if (frame && frame->paste(next, supports[i], pieces[i], pointwise)) {
            current = frame->image();
        } else {
            frame.reset();  // what is held stays as the garments before left it
            current = next;
        }
    }
    if (held) *held = frame && current.isSameAs(frame->image());
    return current;
}

}  // namespace qf::PortraitRetouch
