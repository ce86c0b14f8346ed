#include "engine/detect/PersonMask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/detect/MaskBitmaps.h"
#include "engine/render/ImageHelpers.h"
#include "imaging/Filters.h"
#include "imaging/Kernel.h"
#include "imaging/graph/Simd.h"
#include "platform/vision/VisionSession.h"

namespace qf::PersonMask {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// A face above this confidence marks a person.
constexpr double kFaceConfidence = 0.5;
// Below this reference coverage the photo shows no person to judge by.
constexpr double kNoPersonCoverage = 0.002;
// Share of an instance that must lie on the reference.
constexpr double kOnPersonShare = 0.04;

// The people mask from the session's matte, faces and instances.
std::optional<Bitmap> maskOf(vision::VisionSession& session) {
    const int w = session.width(), h = session.height();
    if (w <= 0 || h <= 0) return std::nullopt;

    // Asked first: the instances work out what they can beside the people's segmentation.
    const vision::InstanceMasks& instances = session.foregroundInstances();
    std::vector<Bitmap> masks;
    const Bitmap& matte = session.personSegmentation().matte;
    if (matte.width == w && matte.height == h) masks.push_back(matte);

    // The person reference: the matte, with the confident face boxes on it.
    Bitmap reference = masks.empty() ? maskbits::black(w, h) : masks.front();
    for (const vision::FaceRect& face : session.faceRectangles())
        if (face.confidence > kFaceConfidence) maskbits::fill(reference, face.box);

    if (!instances.empty() && instances.width() == w && instances.height() == h) {
        const double refCov = maskbits::coverage(reference);
        std::vector<int> kept;
        const std::vector<vision::InstanceMasks::Overlap> overlaps = instances.overlaps(reference);
        for (int label : instances.allInstances()) {
            const vision::InstanceMasks::Overlap& cov = overlaps[std::size_t(label)];
            if (!(cov.covered > 0)) continue;
            if (refCov < kNoPersonCoverage || cov.shared / cov.covered > kOnPersonShare) kept.push_back(label);
        }
        if (!kept.empty()) masks.push_back(instances.mask(kept));
    }
    if (masks.empty()) return std::nullopt;
    Bitmap out = masks.front();
    for (std::size_t i = 1; i < masks.size(); ++i) maskbits::maxInto(out, masks[i]);
    return out;
}

}  // namespace

std::optional<Bitmap> computeBitmap(const Bitmap& analysis, vision::VisionSession::FaceSearch faces) {
    if (analysis.empty()) return std::nullopt;
    vision::VisionSession session(analysis, {}, std::move(faces));
    return maskOf(session);
}

Image compute(const Image& image, const imaging::Context& context, vision::VisionSession::FaceSearch faces) {
    std::optional<Bitmap> analysis = maskbits::analysisBitmap(image, context, analysisLongEdge);
    if (!analysis || analysis->empty()) return {};
    // The session keeps the analysis copy made here rather than a copy of it.
    vision::VisionSession session(std::move(*analysis), {}, std::move(faces));
    std::optional<Bitmap> mask = maskOf(session);
    if (!mask) return {};
    return maskbits::imageOf(std::move(*mask));
}

namespace {

// The long edge of the grid a fitted matte is feathered on.
constexpr double kFeatherEdge = 2400;

}  // namespace

namespace {

// Where a row or a column of the stretched mask reads the mask: its
// position there, the pair of mask rows or columns it blends and how, and
// whether both are there to be read straight (else the sampler reads around
// the region).
struct Read {
    bool on = false, straight = false;
    double at = 0;
    int index = 0;
    float t = 0;
};

// The columns a row segment of the grid reads, kept by each thread for the
// rows after it: every row of a band reads the same columns, and working
// them out took as long as the blends. Known by everything they follow from.
struct SegmentColumns {
    double a = 0, tx = 0, kx = 0, ox = 0;
    int x0 = 0, x1 = 0, gx = 0, count = -1, r0 = 0, r1 = 0;
    std::vector<Read> left, right;
    std::vector<float> across;
    bool same(const SegmentColumns& o) const {
        return a == o.a && tx == o.tx && kx == o.kx && ox == o.ox && x0 == o.x0 && x1 == o.x1 && gx == o.gx &&
               count == o.count && r0 == o.r0 && r1 == o.r1;
    }
};

// The mask stretched by `t` onto the whole-pixel rectangle `rect` and read
// bilinearly on a grid `kx` × `ky` frame pixels to a pixel, at the origin:
// each of the four stretched pixels a grid pixel blends is worked out there
// as the stretched image holds it (a bilinear read of the mask), so the
// values are those of shrinking the stretched mask, and a frame's worth of
// it is never made to be read a few times over.
Image stretchedOntoGrid(const Image& mask, const imaging::AffineTransform& t, const Rect& rect, const Rect& grid,
                        double kx, double ky) {
    // A stretch: each direction on its own.
    if (!t.isInvertible() || t.b != 0 || t.c != 0) return {};
    const imaging::AffineTransform back = t.inverted();
    const int x0 = int(rect.x), y0 = int(rect.y), x1 = x0 + int(rect.width), y1 = y0 + int(rect.height);
    const double ox = rect.x, oy = rect.y;
    const imaging::GeneralKernel k(
        "stretchedOntoGrid", 1, [=](const imaging::Sampler* in, imaging::Pixel* out, int count, int gx, int gy) {
            const imaging::Sampler& m = in[0];
            const imaging::IRect& r = m.region();
            const auto column = [&](int i) {
                Read c;
                if (i < x0 || i >= x1) return c;
                c.on = true, c.at = back.a * (i + 0.5) + back.tx;
                const double u = c.at - 0.5, fu = std::floor(u);
                c.straight = fu >= r.x0() && fu + 1 < r.x1();
                if (c.straight) c.index = int(fu), c.t = float(u - fu);
                return c;
            };
            const auto row = [&](int j) {
                Read c;
                if (j < y0 || j >= y1) return c;
                c.on = true, c.at = back.d * (j + 0.5) + back.ty;
                const double w = c.at - 0.5, fw = std::floor(w);
                c.straight = fw >= r.y0() && fw + 1 < r.y1();
                if (c.straight) c.index = int(fw), c.t = float(w - fw);
                return c;
            };
            // Pixel (i, j) of the stretched mask, transparent off the
            // rectangle: the mask's bilinear read at its centre.
            const auto stretched = [&](const Read& c, const Read& w) -> imaging::Pixel {
                if (!c.on || !w.on) return {};
                if (!c.straight || !w.straight) return m.sample(c.at, w.at);
                const imaging::Pixel* p0 = m.pixels(c.index, w.index);
                const imaging::Pixel* p1 = m.pixels(c.index, w.index + 1);
                const imaging::Pixel lo = p0[0] + (p0[1] - p0[0]) * c.t, hi = p1[0] + (p1[1] - p1[0]) * c.t;
                return lo + (hi - lo) * w.t;
            };
            const double w = (gy + 0.5) * ky + oy - 0.5, fw = std::floor(w);
            const int j = int(fw);
            const float ty = float(w - fw);
            const Read below = row(j), above = row(j + 1);
            thread_local SegmentColumns columns;
            SegmentColumns key;
            key.a = back.a, key.tx = back.tx, key.kx = kx, key.ox = ox, key.x0 = x0, key.x1 = x1;
            key.gx = gx, key.count = count, key.r0 = r.x0(), key.r1 = r.x1();
            if (!columns.same(key)) {
                columns = std::move(key);
                columns.left.resize(std::size_t(count)), columns.right.resize(std::size_t(count));
                columns.across.resize(std::size_t(count));
                for (int n = 0; n < count; ++n) {
                    const double u = (gx + n + 0.5) * kx + ox - 0.5, fu = std::floor(u);
                    const int i = int(fu);
                    columns.across[std::size_t(n)] = float(u - fu);
                    columns.left[std::size_t(n)] = column(i), columns.right[std::size_t(n)] = column(i + 1);
                }
            }
            // Where both rows and both columns are read straight (all but
            // the rim), the same blends on whole pixels at once: the Pixel
            // arithmetic compiles to one float at a time, and this loop was
            // most of the mask's stretch. Lane by lane the operations are
            // the same, so are the values.
            using imaging::detail::f4;
            using imaging::detail::load4;
            using imaging::detail::splat;
            const bool rowsStraight = below.straight && above.straight;
            const float* rows[4] = {};
            if (rowsStraight) {
                rows[0] = &m.pixels(r.x0(), below.index)->r, rows[1] = &m.pixels(r.x0(), below.index + 1)->r;
                rows[2] = &m.pixels(r.x0(), above.index)->r, rows[3] = &m.pixels(r.x0(), above.index + 1)->r;
            }
            const f4 tBelow = splat(below.t), tAbove = splat(above.t);
            const auto lerp = [](f4 p, f4 q, f4 t) { return p + (q - p) * t; };
            // The stretched pixel at column c between mask rows lo and hi.
            const auto straightAt = [&](const float* lo, const float* hi, const Read& c, f4 tw) {
                const std::ptrdiff_t at = std::ptrdiff_t(c.index - r.x0()) * 4;
                const f4 tc = splat(c.t);
                const f4 l = lerp(load4(lo + at), load4(lo + at + 4), tc), h = lerp(load4(hi + at), load4(hi + at + 4), tc);
                return lerp(l, h, tw);
            };
            for (int n = 0; n < count; ++n) {
                const float tx = columns.across[std::size_t(n)];
                const Read& left = columns.left[std::size_t(n)];
                const Read& right = columns.right[std::size_t(n)];
                if (rowsStraight && left.straight && right.straight) {
                    const f4 a = straightAt(rows[0], rows[1], left, tBelow), b = straightAt(rows[0], rows[1], right, tBelow);
                    const f4 c = straightAt(rows[2], rows[3], left, tAbove), d = straightAt(rows[2], rows[3], right, tAbove);
                    const f4 t = splat(tx);
                    const f4 lo = lerp(a, b, t), hi = lerp(c, d, t);
                    imaging::detail::store4(&out[n].r, lerp(lo, hi, splat(ty)));
                    continue;
                }
                const imaging::Pixel a = stretched(left, below), b = stretched(right, below);
                const imaging::Pixel c = stretched(left, above), d = stretched(right, above);
                const imaging::Pixel lo = a + (b - a) * tx, hi = c + (d - c) * tx;
                out[n] = lo + (hi - lo) * ty;
            }
        });
    const Rect e = mask.extent();
    return k.apply(grid, {mask}, [e](int, const Rect&) { return e; });
}

bool whole(const Rect& r) {
    return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
           r.height == std::floor(r.height) && std::max({std::abs(r.x), std::abs(r.y), r.width, r.height}) < 1e7;
}

// fitted() and fittedOnGrid(): the feathered mask brought up to the
// rectangle, or left on its grid.
Image fittedAs(const Image& mask, const Rect& rect, bool feather, const Work& then, bool onGrid) {
    if (!mask) return {};
    const Rect e = mask.extent();
    if (e.isEmpty() || e.isInfinite() || rect.isEmpty() || rect.isInfinite()) return mask.cropped(rect);
    const imaging::AffineTransform t = imaging::AffineTransform::translation(-e.x, -e.y)
                                           .scaledBy(rect.width / e.width, rect.height / e.height)
                                           .translatedBy(rect.x, rect.y);
    Image placed = mask.transformed(t);
    if (!placed) return {};
    if (!feather) return placed.cropped(rect);
    const double longSide = std::max(rect.width, rect.height);
    // The matte comes from a small analysis copy: on a frame larger than the
    // preview it is eroded and feathered on a grid about the preview's size,
    // where the same soft edge costs a fraction of the work at full size.
    const auto work = [&](const Image& m, double scale) {
        const Image clamped = m.clampedToExtent();
        const Image eroded = filters::morphologyMinimum(clamped, std::max(0.0015 * longSide, 1.0) / scale).orElse(clamped);
        const Image soft = filters::gaussianBlur(eroded, 0.0018 * longSide / scale).orElse(eroded).cropped(m.extent());
        return then ? then(soft, scale) : soft;
    };
    // The analysis mask is read straight onto the grid rather than stretched
    // over the frame first.
    GridShrink shrink;
    if (whole(rect))
        shrink = [&](const Rect& grid, double kx, double ky) { return stretchedOntoGrid(mask, t, rect, grid, kx, ky); };
    const Image grid = workedOnCoarseGrid(placed, rect, kFeatherEdge, work, shrink);
    if (onGrid) return grid && grid.extent() == placed.extent() ? grid.cropped(rect) : grid;
    return broughtUpFromGrid(grid, rect, kFeatherEdge).cropped(rect);
}

}  // namespace

Image fitted(const Image& mask, const Rect& rect, bool feather) { return fittedAs(mask, rect, feather, {}, false); }

Image broughtUp(const Image& onGrid, const Rect& rect) {
    return onGrid ? broughtUpFromGrid(onGrid, rect, kFeatherEdge).cropped(rect) : onGrid;
}

Image fittedOnGrid(const Image& mask, const Rect& rect, const Work& then) {
    return fittedAs(mask, rect, true, then, true);
}

double coverage(const Image& mask, const imaging::Context& context) {
    if (!mask) return 0;
    const Rect e = mask.extent();
    if (e.isEmpty() || e.isInfinite()) return 0;
    const std::optional<imaging::Pixel> p = context.averagePixel(mask, e);
    return p ? double(p->r) : 0.0;
}

}  // namespace qf::PersonMask
