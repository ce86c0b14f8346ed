#include "engine/restore/Restorer.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>
#include <optional>

#include "engine/render/ImageHelpers.h"
#include "engine/restore/MarkPasses.h"
#include "engine/restore/RestoreAnalysis.h"
#include "engine/restore/RestoreKernels.h"
#include "imaging/Filters.h"
#include "imaging/MemoryShortfall.h"
#include "imaging/Parallel.h"
#include "imaging/WorkAside.h"

namespace qf::Restorer {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;
namespace PR = PortraitRetouch;

namespace {

// Fills the marks of `key` (white = mark) in `base` from the clean pixels
// around them and lends them the grain of a nearby patch. `shapes`, when
// given, holds the line (red) and crowd (green) measures that keep only
// line-like and isolated marks (shapeMeasures); without it they are worked
// out here when detail is protected.
Image fillMarks(const Image& base, Image key, bool protectDetail, double R, double L, const Image& shapes = {}) {
    if (protectDetail) key = shapes ? keepLoneMarks(key, shapes) : shapeFilter(key, L);
    return fillKeyedMarks(base, key, R).orElse(base);
}

Image applyTone(const Image& img, std::array<float, 3> gam, float bend, const Rect& E) {
    return Kernels::restoreTone(gam, bend).apply(E, {img}).orElse(img);
}

// The long edge the marks' shapes are measured at: the editor's preview's, so
// a larger render keeps and drops the very marks its preview did.
constexpr double kShapeEdge = 2400;

// The two keys of the marks: brighter than their surroundings (an opening
// removes them) and darker (a closing removes them). A mark stands out by a
// share of its surroundings' light, but by no less than a share of
// kMarkLevel: the faint texture of deep shadows (a few thousandths of
// linear light) is not a mark, and keyed as one it was filled over as
// smooth blotches.
constexpr float kMarkLevel = 0.03f;

Image brightMarks(const Image& image, float floor, double R, double s) {
    return markKey(image, {.bright = true, .R = R, .s = s, .floor = floor, .level = kMarkLevel, .shapes = {}});
}
Image darkMarks(const Image& image, float floor, double R, double s) {
    return markKey(image, {.bright = false, .R = R, .s = s, .floor = floor, .level = kMarkLevel, .shapes = {}});
}

struct MarkScale {
    double R, s;
    float floor;
};
// Without detail protection no shape measure tells a mark from the photo's
// own features of its size, and every feature narrower than twice the
// radius that stands out enough was filled over as a smooth blotch; marks
// are then found against a third of the radius (thin scratches, hairs and
// dust stand out of that as well) and filled from that near.
constexpr double kUnprotectedRadius = 1.0 / 3;

MarkScale markScale(const RestoreOld& r, double L) {
    const double R = std::max(L * (r.markSize * 0.008 / 100 + 0.0015), 2.0);
    return {r.protectDetail ? R : std::max(R * kUnprotectedRadius, 2.0), std::max(0.0006 * L, 0.8),
            static_cast<float>((r.protectDetail ? 0.25 : 0.35) - 0.2 * r.scratches / 100)};
}

// A small image rendered once into pixels: read many times, it is not worked
// out again for each reader.
Image settledSmall(const Image& image, imaging::PixelFormat format, imaging::Encoding encoding) {
    const Rect e = image.extent();
    std::optional<imaging::Bitmap> bm = context().render(image, e, format, encoding, true);
    if (!bm) return {};
    return Image::fromBitmap(std::move(*bm)).translated(e.x, e.y);
}

// The first pass's result on a photo too large for both passes' frames to
// fit the render's memory bound together, held in memory (counted against
// the bound of the renders that follow): the second pass and every step
// after it read it far around each pixel, and in the bands such a render is
// made in they would otherwise work the first pass out again over the
// overlaps of their reach and its own.
bool holdsFrame(const Rect& E) {
    return !E.isInfinite() && 2 * 16 * E.width * E.height > double(context().memoryBound());
}
Image heldFrame(const Image& image) {
    if (!holdsFrame(image.extent())) return image;
    return context().hold(image, imaging::PixelFormat::RGBAh).orElse(image);
}

// Whether the marks' shapes are measured on a copy of the preview's size.
bool measuresSmall(const RestoreOld& r, const Rect& E) {
    return r.scratches > 0 && r.protectDetail && std::max(E.width, E.height) > kShapeEdge && !E.isInfinite();
}

// The shapes of the marks of a key on the copy (shapeMeasures), as an image
// for the copy's own fill and as planes the full-size keys read; nothing
// when they cannot be rendered.
struct Measured {
    Image image;
    std::shared_ptr<MarkShapes> planes;
};
Measured measured(const Image& key, const Rect& E, double k, double Ls) {
    if (!key) return {};
    const Image shapes = shapeMeasures(key, Ls);
    if (!shapes) return {};
    const Rect e = shapes.extent();
    std::optional<imaging::Bitmap> bm =
        context().render(shapes, e, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true);
    if (!bm) return {};
    auto planes = std::make_shared<MarkShapes>();
    planes->width = bm->width, planes->height = bm->height, planes->scale = k, planes->x = E.x, planes->y = E.y;
    planes->line.resize(std::size_t(bm->width) * bm->height), planes->crowd.resize(planes->line.size());
    imaging::parallelFor(0, bm->height, 64, [&](int r0, int r1) {
        for (int row = r0; row < r1; ++row) {
            // The bitmap's top row is the copy's highest.
            const float* px = bm->row<float>(row);
            const std::size_t j = std::size_t(bm->height - 1 - row) * bm->width;
            for (int i = 0; i < bm->width; ++i) planes->line[j + i] = px[4 * i], planes->crowd[j + i] = px[4 * i + 1];
        }
    });
    return {Image::fromBitmap(std::move(*bm)).translated(e.x, e.y), planes};
}

// The measures of the first (bright) pass on the copy, with what the second
// pass's measures start from.
struct FirstMeasures {
    bool failed = true;
    Image small, key1s;
    Measured shapes1;
};
FirstMeasures firstMeasures(const Image& image, const RestoreOld& r, double L) {
    const Rect E = image.extent();
    const double k = kShapeEdge / std::max(E.width, E.height), Ls = L * k;
    const Image small = settledSmall(filters::lanczosScaleTransform(image.translated(-E.x, -E.y), k),
                                     imaging::PixelFormat::RGBAf, imaging::Encoding::linearSRGB);
    if (!small) return {};
    const MarkScale ms = markScale(r, Ls);
    // The first key is settled: its measures and the copy's own fill both
    // read it.
    const Image key1s = settledSmall(brightMarks(small, ms.floor, ms.R, ms.s), imaging::PixelFormat::RGBAf,
                                     imaging::Encoding::raw);
    const Measured shapes1 = measured(key1s, E, k, Ls);
    if (key1s && !shapes1.image) return {};
    return {.failed = false, .small = small, .key1s = key1s, .shapes1 = shapes1};
}
// The second (dark) pass's measures, on the copy with its first marks
// filled; nothing when they cannot be made.
std::optional<Measured> secondMeasures(FirstMeasures f, const Rect& E, const RestoreOld& r, double L) {
    const double k = kShapeEdge / std::max(E.width, E.height), Ls = L * k;
    const MarkScale ms = markScale(r, Ls);
    Image key2s;
    {
        const Image result1s = f.key1s ? fillMarks(f.small, f.key1s, true, ms.R, Ls, f.shapes1.image) : f.small;
        // Settled as the first key is: both of its measures read it, and each
        // would otherwise work out the copy's fill and the key again.
        const Image dark = darkMarks(result1s, ms.floor, ms.R, ms.s);
        key2s = dark ? settledSmall(dark, imaging::PixelFormat::RGBAf, imaging::Encoding::raw) : dark;
        if (dark && !key2s) return std::nullopt;
    }
    // The copy, its first key and their measures are let go of before the
    // second key's are made (the render they run beside holds its own).
    f = {};
    Measured shapes2 = measured(key2s, E, k, Ls);
    if (key2s && !shapes2.image) return std::nullopt;
    return shapes2;
}

}  // namespace

// One pass's measures on the copy, begun ahead: failed when they could not
// be made. Only the planes the full-size keys read are kept: the copy's own
// images are not held for the length of the export.
struct PassMeasures {
    bool failed = false, shortOfMemory = false;
    std::shared_ptr<MarkShapes> shapes;
};

namespace {

MeasuresFor measuresFor(int pass, const RestoreOld& r, double L) { return {double(pass), r.markSize, r.scratches, L}; }

// A pass's shapes as they will be once the measures begun ahead are made,
// waited for by the first rectangle of the pass that keeps or drops its
// marks. Measures that could not be made (only for want of memory) fail
// that render as memory running out does: the picture is not passed off as
// the edit without them.
std::shared_future<std::shared_ptr<const MarkShapes>> shapesLater(std::shared_future<PassMeasures> measures) {
    return std::async(std::launch::deferred, [measures = std::move(measures)] {
               const PassMeasures& m = measures.get();
               if (m.failed || m.shortOfMemory || !m.shapes) throw std::bad_alloc();
               return std::shared_ptr<const MarkShapes>(m.shapes);
           })
        .share();
}

// The marks removed from a photo larger than the preview: the shapes of its
// marks (line-like or lone, which reads the frame along eight directions far
// around each mark) are measured once on a copy of the preview's size and
// brought up to the photo's, while the keys and fills stay at full size and
// read only near each pixel.
Image removeMarksMeasuredSmall(const Image& image, const RestoreOld& r, double L) {
    const Rect E = image.extent();
    const MarkScale m = markScale(r, L);
    // At full size the keys keep only the marks the shapes keep, as they
    // are found.
    const auto pass = [&](const Image& base, bool bright, const std::shared_ptr<MarkShapes>& shapes) {
        return markPass(base, {.bright = bright, .R = m.R, .s = m.s, .floor = m.floor, .level = kMarkLevel,
                               .shapes = shapes},
                        m.R)
            .orElse(base);
    };
    // Measured ahead (beside an export's detections) for this very image
    // and these settings. Each pass waits for its own measures where it
    // first keeps or drops its marks: the second pass's are made beside
    // the render's start (its base, the first pass, and the second key's
    // blur and morphology), not before it.
    const auto ahead1 = BegunAhead<PassMeasures, MeasuresFor>::pending(image, measuresFor(1, r, L));
    const auto ahead2 = BegunAhead<PassMeasures, MeasuresFor>::pending(image, measuresFor(2, r, L));
    if (ahead1 && ahead2) {
        const auto later = [&](const Image& base, bool bright, const std::shared_future<PassMeasures>& measures) {
            return markPass(base, {.bright = bright, .R = m.R, .s = m.s, .floor = m.floor, .level = kMarkLevel,
                                   .shapes = {}, .shapesLater = shapesLater(measures)},
                            m.R)
                .orElse(base);
        };
        // The first measures are waited for: the full-size render beside
        // them would hold the copy they are made on (and its reduction)
        // together with its own frames. A frame held for the second pass is
        // rendered now, in the chain's build, beside the second measures
        // (as the first pass is where nothing was begun ahead): their steps
        // are small and leave cores idle, and the held render's frames with
        // their copy stay below the peak of the banded render after it.
        ahead1->wait();
        return later(heldFrame(later(image, true, *ahead1)), false, *ahead2);
    }

    // Nothing when a measure cannot be made: the marks are then removed at
    // full size throughout.
    FirstMeasures first = firstMeasures(image, r, L);
    if (first.failed) return {};
    const std::shared_ptr<MarkShapes> shapes1 = first.shapes1.planes;
    // The full-size first pass needs only the first measures: where it is
    // held (rendered now), it runs beside the copy's own first fill and the
    // second measures, whose steps are small and leave cores idle between
    // them, rather than after them.
    imaging::WorkAside<Image> held1;
    if (shapes1 && holdsFrame(E))
        held1 = imaging::WorkAside<Image>([&] { return heldFrame(pass(image, true, shapes1)); });
    const std::optional<Measured> shapes2 = secondMeasures(std::move(first), E, r, L);
    if (!shapes2) return {};
    Image result1 = image;
    if (held1.valid()) result1 = held1.get();
    else if (shapes1) result1 = heldFrame(pass(image, true, shapes1));
    return shapes2->planes ? pass(result1, false, shapes2->planes) : result1;
}

}  // namespace

Image removeMarks(const Image& image, const RestoreOld& r, double L) {
    if (!image) return image;
    const Rect E = image.extent();
    if (measuresSmall(r, E))
        if (const Image out = removeMarksMeasuredSmall(image, r, L)) return out;
    const MarkScale m = markScale(r, L);
    if (!r.protectDetail) {
        // No shape measure comes between a pass's key and its fill.
        const auto pass = [&](const Image& base, bool bright) {
            return markPass(base, {.bright = bright, .R = m.R, .s = m.s, .floor = m.floor, .level = kMarkLevel,
                                   .shapes = {}},
                            m.R)
                .orElse(base);
        };
        return pass(heldFrame(pass(image, true)), false);
    }

    Image result1 = image;
    if (const Image key = brightMarks(image, m.floor, m.R, m.s))
        result1 = fillMarks(image, key, r.protectDetail, m.R, L);
    const Image key = darkMarks(result1, m.floor, m.R, m.s);
    if (!key) return result1;
    return fillMarks(result1, key, r.protectDetail, m.R, L);
}

MarksAhead::MarksAhead(const RestoreOld& r, const Image& image) {
    if (!image || r.isNeutral() || !measuresSmall(r, image.extent())) return;
    const Rect E = image.extent();
    const double L = std::max(E.width, E.height);
    // The first measures, copy and key included, are handed to the second's
    // work as they are made and held no longer than it reads them; only
    // their planes stay with what is taken.
    auto handed = std::make_shared<std::promise<FirstMeasures>>();
    second_.begin(
        image,
        [image, r, L, from = handed->get_future()]() mutable {
            const imaging::MemoryShortfall shortfall;
            std::optional<Measured> shapes2;
            try {
                std::future<FirstMeasures> taking = std::move(from);
                FirstMeasures f = taking.get();
                if (!f.failed) shapes2 = secondMeasures(std::move(f), image.extent(), r, L);
            } catch (const std::future_error&) {
                // The first measures were never begun: nothing is taken ahead.
            }
            PassMeasures out{.failed = !shapes2, .shortOfMemory = shortfall.happened(), .shapes = {}};
            if (shapes2) out.shapes = shapes2->planes;
            return out;
        },
        measuresFor(2, r, L));
    if (!second_.begun()) return;
    first_.begin(
        image,
        [image, r, L, handed]() mutable {
            const std::shared_ptr<std::promise<FirstMeasures>> to = std::move(handed);
            const imaging::MemoryShortfall shortfall;
            FirstMeasures f;
            try {
                f = firstMeasures(image, r, L);
            } catch (...) {
                to->set_exception(std::current_exception());
                throw;
            }
            PassMeasures out{.failed = f.failed, .shortOfMemory = false, .shapes = f.shapes1.planes};
            to->set_value(std::move(f));
            out.shortOfMemory = shortfall.happened();
            return out;
        },
        measuresFor(1, r, L));
}
MarksAhead::~MarksAhead() = default;

Image shapeMeasures(const Image& key, double L) {
    if (!key) return key;
    const Rect E = key.extent();
    const double rm = std::max(0.02 * L, 6.0);
    const Image line = lineMeasure(key, rm);
    if (!line) return {};
    const Image crowd = PR::blur(PR::times(key, filters::colorInvert(line)), std::max(0.012 * L, 4.0));
    // Line in red, crowd in green.
    filters::ColorMatrix red, green;
    red.g = red.b = green.b = {0, 0, 0, 0};
    green.r = {0, 0, 0, 0};
    green.g = {1, 0, 0, 0};
    red.a = green.a = {0, 0, 0, 0};
    red.bias = green.bias = {0, 0, 0, 1};
    return filters::maximumCompositing(filters::colorMatrix(line, red), filters::colorMatrix(crowd, green))
        .cropped(E);
}

Image keepLoneMarks(const Image& key, const Image& shapes) {
    const imaging::ColorKernel lone = Kernels::loneMark(0.06f);
    if (!key || !shapes || !lone.isValid()) return key;
    const Rect E = key.extent();
    // Each measure as an opaque grey.
    const auto grey = [&](int channel) {
        filters::ColorMatrix m;
        const filters::Vector4 pick{channel == 0 ? 1.0f : 0.0f, channel == 1 ? 1.0f : 0.0f, 0, 0};
        m.r = m.g = m.b = pick;
        m.a = {0, 0, 0, 0};
        m.bias = {0, 0, 0, 1};
        return filters::colorMatrix(shapes, m);
    };
    return lone.apply(E, {key, grey(0), grey(1)}).orElse(key);
}

Image shapeFilter(const Image& key, double L) { return keepLoneMarks(key, shapeMeasures(key, L)); }

namespace {

// The grain smoothing's images that read around each pixel: the smoothed
// image and its two blurs. Built once, they are shared by every copy of the
// per-pixel steps that follow them.
struct Grain {
    Image nr, soft, coarse;
};
Grain grainParts(const Image& image, double k, double L) {
    const Rect E = image.extent();
    const Image nr = filters::noiseReduction(image, 0.08 * k + 0.02, 0.4).cropped(E).orElse(image);
    return {nr, PR::blur(nr, std::max((k + 0.5) * L * 0.0015, 1.0)), PR::blur(nr, std::max(0.004 * L, 2.0))};
}
// The smoothed image blended over its softer copy where the photo is flat.
Image grainBlend(const Grain& g, double k) {
    const Rect E = g.nr.extent();
    const Image flat = Kernels::flatArea(4).apply(E, {g.soft, g.coarse});
    if (!flat) return g.nr;
    // The grey mask blurred on one plane as it is read: no flatness or
    // blurred frame is held.
    const Image mask = PR::scaled(filters::blurredLuminance(flat, 1).orElse(flat), 0.9 * k);
    return PR::blend(g.soft, g.nr, mask);
}

}  // namespace

Image smoothGrain(const Image& image, double k, double L) {
    if (!image) return image;
    return grainBlend(grainParts(image, k, L), k);
}

Image restore(const RestoreOld& r, const Image& input, double LE, const Image& faces) {
    if (!input || r.isNeutral()) return input;
    const Rect E = input.extent();
    const bool colour = r.tone == RestoreOld::Tone::colour;

    // The colour analysis reads a small copy of the input on its own thread
    // while the marks' shapes are measured on another copy: neither waits
    // for the other before the chain is built. One begun ahead (an export
    // begins it beside its detections) is taken as it is. Its copy failing
    // for want of memory is told on this thread, as though it had been
    // made here.
    std::optional<Analysed> ahead;
    std::future<Analysed> analysing;
    if (readsAnalysis(r)) {
        ahead = analysedAhead(input);
        if (!ahead)
            analysing = std::async(r.scratches > 0 ? std::launch::async : std::launch::deferred,
                                   [&input] { return analysedRecording(input); });
    }

    Image img = r.scratches > 0 ? removeMarks(input, r, LE).orElse(input) : input;
    const Analysed analysed = ahead ? *ahead : analysing.valid() ? analysing.get() : Analysed{};
    if (analysed.shortOfMemory) imaging::MemoryShortfall::record();
    const std::optional<RestoreAnalysis>& A = analysed.analysis;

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
        // At full strength the recovered colours stand alone: no blend
        // with the input reads it a second time.
        const float k = static_cast<float>(r.amount / 100);
        if (k >= 1 && stretched) img = stretched;
        else img = PR::blend(stretched, img, Image::constantColor({k, k, k, 1}).cropped(E));
    }

    if (A && colour && r.yellow > 0) {
        std::array<float, 3> g{};
        for (int c = 0; c < 3; ++c) g[c] = static_cast<float>(r.yellow / 100 * (A->gamma[c] - 1) + 1);
        img = applyTone(img, g, 0, E);
    }

    if (r.tone == RestoreOld::Tone::grey) img = filters::colorControls(img, 0).orElse(img);
    else if (r.tone == RestoreOld::Tone::sepia) img = Kernels::toned(sepiaTint).apply(E, {img}).orElse(img);

    // The grain smoothing's blend and the contrast are per-pixel steps over
    // images held anyway (the smoothed image and its blurs). The face
    // clarity gets a copy of its own, worked out again only around the
    // faces: the frame's copy then has one reader, the face blend, which
    // computes it as it goes (over the smoothed image's frame) instead of
    // holding it beside its own result.
    const double grain = r.grain / 100;
    const std::optional<Grain> grainImages = r.grain > 0 ? std::optional(grainParts(img, grain, LE)) : std::nullopt;
    const Image beforeGrain = img;
    const auto grainAndContrast = [&] {
        Image out = grainImages ? grainBlend(*grainImages, grain) : beforeGrain;
        if (r.contrast > 0) out = applyTone(out, {1, 1, 1}, static_cast<float>(r.contrast / 100 * 0.8), E);
        return out;
    };
    img = grainAndContrast();

    // Outside the mask's extent the blend keeps the image as it is: the
    // sharpened copy is asked for only inside it.
    const Rect S = faces ? faces.extent().intersected(E) : Rect();
    if (r.faces > 0 && faces && !S.isEmpty()) {
        const double s = r.faces / 100;
        const Image a = filters::unsharpMask(grainAndContrast(), std::max(0.006 * LE, 2.0), 0.9 * s).cropped(E);
        const Image b = a ? filters::unsharpMask(a, std::max(0.0012 * LE, 1.0), 0.6 * s).cropped(S) : Image();
        if (b) img = PR::blend(b, img, faces);
    }

    if (r.sharpen > 0)
        img = filters::unsharpMask(img, std::max(0.001 * LE, 0.8), 1.2 * r.sharpen / 100).cropped(E).orElse(img);

    return img;
}

}  // namespace qf::Restorer
