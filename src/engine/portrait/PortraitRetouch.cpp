#include "engine/portrait/PortraitRetouch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

#include "engine/portrait/PortraitBrush.h"
#include "engine/portrait/PortraitKernels.h"
#include "engine/render/StageEngines.h"
#include "engine/render/WhiteBalance.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/WorkAside.h"

namespace qf::PortraitRetouch {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

Image run(const imaging::ColorKernel& kernel, const Rect& extent, const std::vector<Image>& inputs) {
    if (!kernel.isValid()) return {};
    for (const Image& in : inputs)
        if (!in) return {};
    return kernel.apply(extent, inputs);
}

Image through(const Image& current, const Image& x, const Image& m, const Rect& support, Rect& changed,
              const Image& gate) {
    if (!x || !m) return current;
    const Rect S = support.intersected(current.extent());
    if (S.isEmpty()) return current;
    // Beyond the gate's crop the mask is cropped away too; a gate that does
    // not cover the support would pass over mask that is not black there.
    const Image out = gate && gate.extent().contains(S)
                          ? filters::blendWithMask(x.cropped(S), current, m.cropped(S), gate.cropped(S))
                                .cropped(current.extent())
                          : blend(x.cropped(S), current, m.cropped(S));
    if (!out) return current;
    changed = changed.united(S);
    return out;
}

namespace {

// The rows (from the top) and columns of a mask bitmap (8-bit grey, 16-bit
// or half float RGBA) holding anything but black; empty when it is black
// throughout. A half float counts as black below 2^-17, where 16 bits a
// channel round to black too: a blur's faint tails do not stretch the part
// across the frame.
template <typename T, int channels>
imaging::IRect litPartOf(const imaging::Bitmap& b, bool halves) {
    auto on = [halves](T v) { return halves ? (v & 0x7FFF) >= 0x0080 : v != 0; };
    auto lit = [&](const T* p) {
        if constexpr (channels == 1) return p[0] != 0;
        else return on(p[0]) || on(p[1]) || on(p[2]);
    };
    int x0 = b.width, x1 = 0, y0 = b.height, y1 = 0;
    for (int y = 0; y < b.height; ++y) {
        const T* row = b.row<T>(y);
        int first = 0;
        while (first < b.width && !lit(row + channels * first)) ++first;
        if (first == b.width) continue;
        int last = b.width - 1;
        while (!lit(row + channels * last)) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1), y0 = std::min(y0, y), y1 = y + 1;
    }
    return x1 > x0 ? imaging::IRect{x0, y0, x1 - x0, y1 - y0} : imaging::IRect{};
}

imaging::IRect litPart(const imaging::Bitmap& b) {
    if (b.format == imaging::PixelFormat::Gray8) return litPartOf<std::uint8_t, 1>(b, false);
    return litPartOf<std::uint16_t, 4>(b, b.format == imaging::PixelFormat::RGBAh);
}

}  // namespace

Rect litBounds(const Image& mask, const Rect& over) {
    static const imaging::Context context;
    if (!mask) return Rect::infinite();
    const Rect S = over.intersected(mask.extent()).integral().intersected(mask.extent());
    if (S.isEmpty()) return Rect();
    if (S.isInfinite()) return Rect::infinite();
    const std::optional<imaging::Bitmap> pixels =
        context.render(mask, S, imaging::PixelFormat::RGBA16, imaging::Encoding::raw);
    if (!pixels) return Rect::infinite();
    const imaging::IRect lit = litPart(*pixels);
    if (lit.w <= 0 || lit.h <= 0) return Rect();
    // Bitmap row 0 is the top of S (y points up).
    return Rect{S.x + lit.x, S.y + S.height - lit.y - lit.h, double(lit.w), double(lit.h)};
}

Image settled(InputMask slot, const Image& mask, Rect& support, const MaskKeeper& keeper,
              imaging::PixelFormat format) {
    // Without a keeper the mask stays in the graph: rendered on its own it
    // would work its input out a second time.
    if (!mask || !keeper) return mask;
    const Rect E = mask.extent();
    // What is kept: the mask's pixels over the part that is not black (an
    // empty image when it is black throughout).
    auto make = [&]() -> Image {
        static const imaging::Context context;
        const Rect S = support.intersected(E).integral().intersected(E);
        if (S.isEmpty()) return Image::empty();
        std::optional<imaging::Bitmap> pixels =
            context.render(mask, S, format, imaging::Encoding::raw);
        if (!pixels) return {};
        const imaging::IRect lit = litPart(*pixels);
        const Image drawn = Image::fromBitmap(std::move(*pixels)).translated(S.x, S.y);
        if (!drawn) return {};
        if (lit.w <= 0 || lit.h <= 0) return Image::empty();
        // Bitmap row 0 is the top of S (y points up).
        return drawn.cropped(Rect{S.x + lit.x, S.y + S.height - lit.y - lit.h, double(lit.w), double(lit.h)});
    };
    const Image kept = keeper(int(slot), make);
    if (!kept) return mask;
    support = kept.extent();
    // Black around the kept part; read by several stages, each in its own
    // pass, at full size.
    return run(Kernels::overBlack(), E, {kept})
        .orElse(kept.composited(Image::constantColor(imaging::Color::black()).cropped(E)).cropped(E));
}

Image inverted(const Image& m) {
    if (!m) return m;
    filters::ColorMatrix matrix;
    matrix.r = {-1, 0, 0, 0};
    matrix.g = {0, -1, 0, 0};
    matrix.b = {0, 0, -1, 0};
    matrix.bias = {1, 1, 1, 0};
    return filters::colorClamp(filters::colorMatrix(m, matrix));
}

Image refined(const Image& mask, const QList<BrushStroke>& strokes, const Rect& extent) {
    if (strokes.isEmpty()) return mask;
    const Image br = PortraitBrush::mask(strokes, extent);
    if (!br || !Kernels::refine().isValid()) return mask;
    const Image base = mask ? mask : Image::constantColor(imaging::Color::black()).cropped(extent);
    return run(Kernels::refine(), extent, {base, br}).orElse(mask);
}

namespace {

// The body skin from the skin-tone weights `tone` of the image.
Image bodySkinOf(const Image& tone, const Image& person) {
    const Rect e = tone.extent();
    return times(blur(tone, 0.0015 * std::max(e.width, e.height)), person);
}

}  // namespace

Image bodySkin(const Image& image, const Image& person) {
    if (!person) return {};
    const Image t = run(Kernels::skinTone(), image.extent(), {image});
    return t ? bodySkinOf(t, person) : Image();
}

Image SkinGrid::reduced(const Image& m) const {
    return m ? filters::blockAverage(m.translated(-frame.minX(), -frame.minY()), factor).cropped(w) : Image();
}

Rect SkinGrid::onGrid(const Rect& r) const {
    if (r.isInfinite()) return w;
    if (r.isEmpty()) return Rect();
    const double kx = frame.width / w.width, ky = frame.height / w.height;
    const Rect g =
        Rect::fromEdges(std::floor((r.minX() - frame.minX()) / kx) - 2, std::floor((r.minY() - frame.minY()) / ky) - 2,
                        std::ceil((r.maxX() - frame.minX()) / kx) + 2, std::ceil((r.maxY() - frame.minY()) / ky) + 2);
    return g.intersected(w);
}

Image SkinGrid::enlarged(const Image& m) const {
    return m ? PortraitRetouch::enlarged(m, frame.width / w.width, frame.height / w.height, frame) : Image();
}

namespace {

// The sigmas of the skin means freckles and melasma compare with, as
// fractions of the long edge.
constexpr double kFrecklesWide = 0.006, kMelasmaWide = 0.02;
// The sigma of the smoothing's wide blur, likewise.
constexpr double kSmoothWide = 0.003;

// The long edge the skin masks' readings of the image are made at: the
// preview's. They are soft (blurred over a few preview pixels at least), so
// on a larger frame they are read on a copy reduced by whole pixels and
// brought up smoothly: the same masks, for a fraction of the work.
constexpr double kSkinReadingEdge = 2400;

// What the skin masks read of the image: the body skin (when asked), the
// skin-tone key and where the image is flat; with where the body skin may
// differ from black (infinite when not known), and the grid they were read
// on with the image averaged onto it (absent on a frame no larger than
// twice the preview's, read at its own size).
struct SkinReadings {
    Image body, key, flat;
    Rect bodySupport = Rect::infinite();
    SkinGrid grid;
};

// The readings of `image`, whose skin-tone weights are `tone`.
SkinReadings skinReadingsAt(const Image& image, const Image& tone, const Image& person, double L) {
    const Rect E = image.extent();
    SkinReadings out;
    if (person && tone) out.body = bodySkinOf(tone, person);
    if (tone) {
        const Image eroded = filters::morphologyMinimum(tone.clampedToExtent(), std::max(0.0018 * L, 1.0));
        if (eroded) out.key = blur(eroded.cropped(E), 0.001 * L);
    }
    if (const Image f = run(Kernels::flatArea(14), E, {blur(image, 0.0012 * L), blur(image, 0.006 * L)}))
        out.flat = blur(f, 0.002 * L);
    return out;
}

using imaging::WorkAside;

// `m` (a reading on the working grid `w`) worked out once over `area` of the
// grid and held in memory (half floats: finer than the 8 bits the masks
// made from it are held in), black elsewhere on the grid;
// `lit`, when given, receives the part of `area` that is not black. `m`
// itself when the render fails.
Image heldOnGrid(const Image& m, const Rect& w, const Rect& area, imaging::IRect* lit = nullptr) {
    static const imaging::Context context;
    const Rect A = area.intersected(w);
    if (lit) *lit = imaging::IRect{};
    const Image black = Image::constantColor(imaging::Color::black()).cropped(w);
    if (A.isEmpty()) return black;
    std::optional<imaging::Bitmap> pixels =
        context.render(m, A, imaging::PixelFormat::RGBAh, imaging::Encoding::linearSRGB, true);
    if (!pixels) {
        if (lit) *lit = imaging::IRect{0, 0, int(w.width), int(w.height)};
        return m;
    }
    if (lit) {
        // Bitmap row 0 is the top of A (y points up).
        const imaging::IRect p = litPart(*pixels);
        *lit = p.w > 0 && p.h > 0 ? imaging::IRect{int(A.x) + p.x, int(A.y + A.height) - p.y - p.h, p.w, p.h}
                                  : imaging::IRect{};
    }
    return Image::fromBitmap(std::move(*pixels)).translated(A.x, A.y).composited(black).cropped(w);
}

// `person` only when the body skin is asked for. On a frame larger than the
// preview the readings are held in memory on their grid, each over the part
// of the frame where the masks read it (`faceSupport` for the key, where the
// person is for the body skin, the two together for flatness, or all of
// it when `painted`: strokes may add skin anywhere), so the render does not
// work them out again in every band and stage, nor off the skin. Flatness
// is held only when `flat` asks for it (the smoothing reads it). With
// `colourKept` the image averaged onto the grid is kept in the readings'
// grid, held `reach` (a fraction of the long edge) around the skin when
// that is more than the readings' own reach.
SkinReadings skinReadings(const Image& image, const Image& person, const Image& personOnGrid, double L,
                          const Rect& faceSupport, const Rect& personSupport, bool painted, bool flat,
                          bool colourKept, double reach) {
    const Rect E = image.extent();
    const int f = E.isInfinite() || E.isEmpty() ? 1 : int(std::floor(L / kSkinReadingEdge));
    if (f < 2) return skinReadingsAt(image, run(Kernels::skinTone(), E, {image}), person, L);
    // The weights are taken at full size and then averaged, as the blurs
    // after them average: a noisy skin reads as it does at full size.
    SkinGrid grid;
    grid.frame = E, grid.factor = f;
    grid.w = Rect{0, 0, std::max(1.0, std::floor(E.width / f)), std::max(1.0, std::floor(E.height / f))};
    const Rect& w = grid.w;
    const auto reduced = [&](const Image& m) { return grid.reduced(m); };
    const double kx = E.width / w.width, ky = E.height / w.height;
    const auto onGrid = [&](const Rect& r) { return grid.onGrid(r); };
    // Where each reading is held: the body skin where the person is, the
    // key over the faces, flatness over the skin (all of it when `painted`:
    // strokes may add skin anywhere; the body skin lies inside the person).
    const Rect bodyArea = person ? onGrid(personSupport) : Rect();
    const Rect keyArea = onGrid(faceSupport);
    const Rect flatArea = !flat ? Rect() : painted ? w : keyArea.united(bodyArea);
    // The person mask feathered on a grid of the same pixels is taken as it
    // is: averaging its frame-sized stretch back down would draw the whole
    // frame's copy only to return nearly the same grid. On a grid of other
    // pixels (the feathering's grid is rounded, this one floored: a frame
    // whose sides are not multiples of the factor) the stretch is averaged
    // down after all. Either reads nothing of the image, so it is worked out
    // beside the image's full-size read below, not after it (there it was
    // the body skin's longest part, with the other readings done), and held
    // as it is (32-bit floats, alpha and all) over the body skin's part of
    // the grid, the only part read of it.
    const bool personGrid = person && personOnGrid && personOnGrid.extent() == w;
    const Image personSource = personGrid ? personOnGrid : person ? reduced(person) : Image();
    WorkAside<Image> personHeld;
    if (personSource && !bodyArea.isEmpty())
        personHeld = WorkAside<Image>([&] {
            static const imaging::Context context;
            std::optional<imaging::Bitmap> pixels = context.render(personSource, bodyArea, imaging::PixelFormat::RGBAf,
                                                                   imaging::Encoding::linearSRGB, true);
            return pixels ? Image::fromBitmap(std::move(*pixels)).translated(bodyArea.x, bodyArea.y) : personSource;
        });
    // The image and its skin-tone weights are read at full size once, in
    // one pass, averaged onto the grid and held there over what the
    // readings reach (the blurs and erosion of skinReadingsAt, at most
    // 0.025 of the long edge, or `reach` when more): the three readings
    // then work on the grid alone, side by side, instead of each reading
    // the frame again.
    Image colour, tone;
    {
        const double Lg = L / f;
        // Kept for the stages, the image is held over all of the grid when
        // strokes may paint skin anywhere.
        const Rect need = bodyArea.united(keyArea).united(flatArea).united(painted && colourKept ? w : Rect());
        const Rect H =
            need.isEmpty() ? Rect() : need.outsetBy(std::ceil(std::max(0.025, reach) * Lg) + 4).intersected(w);
        const Image packed = reduced(run(Kernels::withSkinTone(), E, {image}));
        Image held = packed;
        if (packed && !H.isEmpty()) {
            static const imaging::Context context;
            std::optional<imaging::Bitmap> pixels =
                context.render(packed, H, imaging::PixelFormat::RGBAh, imaging::Encoding::linearSRGB, true);
            if (pixels) held = Image::fromBitmap(std::move(*pixels)).translated(H.x, H.y).clampedToExtent().cropped(w);
        }
        colour = run(Kernels::colourOfPacked(), w, {held});
        tone = run(Kernels::toneOfPacked(), w, {held});
    }
    const Image personSmall = personHeld.valid() ? personHeld.get() : personSource;
    const SkinReadings small = skinReadingsAt(colour, tone, personSmall, L / f);
    SkinReadings out;
    if (colourKept) grid.colour = colour;
    out.grid = grid;
    const auto up = [&](const Image& m) { return m ? enlarged(m, kx, ky, E) : Image(); };
    // The three readings work on the grid alone, side by side.
    WorkAside<Image> key, flatness;
    if (small.key) key = WorkAside<Image>([&] { return heldOnGrid(small.key, w, keyArea); });
    if (small.flat && flat) flatness = WorkAside<Image>([&] { return heldOnGrid(small.flat, w, flatArea); });
    if (small.body) {
        imaging::IRect lit;
        out.body = up(heldOnGrid(small.body, w, bodyArea, &lit));
        // The enlargement blends neighbouring grid pixels: a frame pixel
        // more than a grid pixel away from the lit part stays black.
        out.bodySupport = lit.w > 0 && lit.h > 0
                              ? Rect{E.minX() + (lit.x - 1) * kx, E.minY() + (lit.y - 1) * ky, (lit.w + 2) * kx,
                                     (lit.h + 2) * ky}
                                    .integral()
                                    .intersected(E)
                              : Rect();
    }
    if (flatness.valid()) out.flat = up(flatness.get());
    if (key.valid()) out.key = up(key.get());
    return out;
}

}  // namespace

SkinAreas skinAreas(const Portrait& p, const Image& image, const FaceMasks& masks, double L) {
    const Rect E = image.extent();
    const Rect faceSupport = masks.faceSkin ? masks.supportOf(masks.faceSkin) : Rect();
    const bool painted =
        std::any_of(p.skinBrush.begin(), p.skinBrush.end(), [](const BrushStroke& s) { return !s.erase; });
    // The smoothing's wide blur and the skin means of freckles and melasma
    // are read on the grid (apply). The wide blur averages all around, as
    // far as it reaches; the means average the image only where the skin is
    // (blurInside weighs it by the skin mask, which is black off the skin's
    // part the readings hold anyway): however wide they are, they read
    // nothing of the image beyond it.
    const bool colourKept = p.smooth > 0 || p.freckles > 0 || p.melasma > 0;
    const SkinReadings read = skinReadings(image, p.bodySkin ? masks.person : Image(), masks.personOnGrid, L,
                                           faceSupport, masks.person ? masks.supportOf(masks.person) : Rect(),
                                           painted, p.smooth > 0, colourKept, p.smooth > 0 ? 3 * kSmoothWide : 0);
    const Image& body = read.body;
    const Image& key = read.key;
    Image face0;
    if (masks.faceSkin) face0 = key ? times(masks.faceSkin, key) : masks.faceSkin;
    const Image& flat = read.flat;

    SkinAreas out;
    // Beside the body skin, the face skin is read only where it may differ
    // from black: elsewhere the greater of the two is the body skin's
    // (never below black), and reading the face there would bring its key
    // up from the readings' grid over all of the body's part. Only on that
    // grid: a frame that large holds its masks in 8 bits of grey, and off
    // the face the maximum's alpha is now the body skin's alone, which grey
    // does not show.
    const bool onGrid = read.grid.factor >= 2;
    const Image faceBeside =
        onGrid && body && face0 && !faceSupport.isInfinite() ? face0.cropped(faceSupport) : face0;
    out.all = refined(maxOf(faceBeside, body), p.skinBrush, E);
    out.smooth = out.all && flat ? times(out.all, flat) : out.all;
    out.flat = flat;
    QList<BrushStroke> erasing;
    for (const BrushStroke& s : p.skinBrush)
        if (s.erase) erasing.push_back(s);
    out.face = refined(face0, erasing, E);
    out.grid = read.grid;
    // Erasing only darkens a mask; painting and the body skin may reach anywhere.
    if (face0) out.faceSupport = faceSupport;
    if (erasing.size() == p.skinBrush.size()) {
        // The body skin is black off the person, and off its skin.
        out.allSupport = face0 ? out.faceSupport : Rect();
        if (body) out.allSupport = out.allSupport.united(read.bodySupport.intersected(masks.supportOf(masks.person)));
    }
    return out;
}

namespace {

// The smoothing's wide blur read on the skin readings' grid (when it holds
// the image), held over the part of it under `S` and brought up; nothing
// without such a grid. The stage is the chain's first, so the chain's
// input is what the grid averaged.
Image smoothWideOnGrid(const SkinGrid& grid, const Rect& S, double L) {
    if (!grid.colour) return {};
    return grid.enlarged(heldOnGrid(blur(grid.colour, kSmoothWide * L / grid.factor), grid.w, grid.onGrid(S)));
}

// `low`: the wide blur worked out already (smoothWideOnGrid), or nothing.
Image smoothStage(const Portrait& p, const Image& current, const Image& smooth, const Rect& S, double L,
                  Image low, Rect& changed) {
    if (!(p.smooth > 0) || !smooth) return current;
    const Rect E = current.extent();
    if (!low) low = blur(current, kSmoothWide * L);
    Image m = smooth;
    if (p.keepNatural)
        if (const Image k = run(Kernels::darkKey(8, 0.05f, 0.6f), E, {current, blur(current, 0.004 * L)}))
            m = times(m, inverted(blur(k, 0.0008 * L)));
    const double keep = p.pores <= 0 ? 0 : std::min(p.pores / 100, 1.0) * 1.15;
    const Image x = run(Kernels::detailMix(keep), E, {current, low, blur(current, 0.0007 * L)});
    return through(current, x, scaled(m, p.smooth * 0.6 / 100), S, changed);
}

Image wrinkleStage(const Portrait& p, const Image& current, const Image& face, const Rect& S, double L,
                   Rect& changed) {
    if (!(p.wrinkles > 0) || !face) return current;
    const Rect E = current.extent();
    const Image around = blur(current, 0.0045 * L);
    const Image k = run(Kernels::darkKey(9, 0.02f, 0.35f), E, {current, around});
    if (!k) return current;
    const Image x = run(Kernels::detailMix(0.35), E, {current, around, blur(current, 0.0006 * L)});
    return through(current, x, times(times(k, face), scaled(face, p.wrinkles / 100)), S, changed, face);
}

// Freckles and melasma: dark spots against a neighbourhood averaged inside the skin.
Image spotStage(const Image& current, const Image& all, const Image& key, const Image& x, double strength,
                const Rect& S, Rect& changed) {
    if (!key) return current;
    return through(current, x, times(key, scaled(all, strength)), S, changed, all);
}

Image shineStage(const Portrait& p, const Image& current, const FaceMasks& masks, double L, Rect& changed) {
    if (!(p.shine > 0) || !masks.faceSkin) return current;
    const Rect E = current.extent();
    const Image m = refined(masks.faceSkin, p.skinBrush, E).orElse(masks.faceSkin);
    const Rect S = m.isSameAs(masks.faceSkin) || std::all_of(p.skinBrush.begin(), p.skinBrush.end(),
                                                                [](const BrushStroke& s) { return s.erase; })
                       ? masks.supportOf(masks.faceSkin)
                       : Rect::infinite();
    const Image around = blurInside(current, m, 0.007 * L);
    const Image k = run(Kernels::brightKey(2.5f, 0.04f), E, {current, around});
    if (!k) return current;
    const Image x = run(Kernels::detailMix(0.75), E, {current, around, blur(current, 0.0015 * L)});
    return through(current, x, times(blur(k, 0.0012 * L), scaled(m, p.shine * 0.9 / 100)), S, changed, m);
}

Image skinColourStage(const Portrait& p, const Image& current, const Image& all, const Rect& S, Rect& changed) {
    if ((p.skinWarmth == 0 && p.skinSaturation == 0) || !all) return current;
    Image a = current;
    if (p.skinWarmth != 0) {
        const WhiteBalance::Gains g = WhiteBalance::gains(p.skinWarmth * 0.35, p.skinWarmth * 0.05);
        filters::ColorMatrix m;
        m.r = {float(g.r), 0, 0, 0};
        m.g = {0, float(g.g), 0, 0};
        m.b = {0, 0, float(g.b), 0};
        a = filters::colorMatrix(current, m).orElse(current);
    }
    if (p.skinSaturation != 0)
        a = run(Kernels::satShift(p.skinSaturation / 100 * 0.5), current.extent(), {a}).orElse(a);
    return through(current, a, all, S, changed);
}

Image contourStage(const Portrait& p, const Image& current, const FaceMasks& masks, double L, Rect& changed) {
    if (!(p.contour > 0) || !masks.sculpt) return current;
    const Rect E = current.extent();
    const Image shape = masks.faceSkin ? times(masks.sculpt, blur(masks.faceSkin, 0.002 * L)) : masks.sculpt;
    // The kernel keeps every pixel where the shape is black.
    const Image x = run(Kernels::dodgeBurn(p.contour * 0.4 / 100), E, {current, shape});
    const Image all = Image::constantColor(imaging::Color::white()).cropped(E);
    return through(current, x, all, masks.supportOf(masks.sculpt), changed);
}

// The face skin settled on a thread of its own, with where it may differ
// from black.
struct SettledFace {
    Image mask;
    Rect support;
};

}  // namespace

Image apply(const Portrait& p, const Image& image, const FaceMasks& masks, double L, Rect* changedOut,
            const MaskKeeper& keeper) {
    if (changedOut) *changedOut = Rect();
    if (!image || !(L > 0) || !std::isfinite(L)) return image;
    const Rect E = image.extent();
    // The skin is looked for only when a stage reads it: a portrait that
    // only reshapes, or works on eyes, lips, hair or garments, does without
    // (at full size its readings are rendered whole when they are made).
    const bool skinRead = p.smooth > 0 || p.wrinkles > 0 || p.freckles > 0 || p.melasma > 0 ||
                          p.skinWarmth != 0 || p.skinSaturation != 0 || (p.lensCast > 0 && masks.glasses);
    SkinAreas skin = skinRead ? skinAreas(p, image, masks, L) : SkinAreas{};
    // The skin masks the sliders will read, worked out once, each with where
    // it is not black. On a frame larger than the preview, whose readings of
    // the image are held (skinReadings), they are rendered for this render
    // even when nothing keeps them: they no longer read the image, and
    // several stages read each of them, in every band of a large render.
    // Those are held in 8 bits, as the face masks they start from are: a
    // frame of skin in 16 bits a channel would take gigabytes at 48 MP.
    const bool alone = !keeper && std::floor(L / kSkinReadingEdge) >= 2;
    const MaskKeeper skinKeeper =
        alone ? MaskKeeper([](int, const std::function<Image()>& make) { return make(); }) : keeper;
    const imaging::PixelFormat held = alone ? imaging::PixelFormat::Gray8 : imaging::PixelFormat::RGBA16;
    Rect smoothS = skin.allSupport, allS = skin.allSupport, faceS = skin.faceSupport;
    // The face skin reads nothing the other masks settle: it is settled on a
    // thread of its own beside them (the render's pool works on both).
    WorkAside<SettledFace> faceSettled;
    if (p.wrinkles > 0 || (p.lensCast > 0 && masks.glasses))
        faceSettled = WorkAside<SettledFace>([mask = skin.face, support = faceS, skinKeeper, held] {
            SettledFace out;
            out.support = support;
            out.mask = settled(InputMask::faceSkin, mask, out.support, skinKeeper, held);
            return out;
        });
    const bool allRead = p.freckles > 0 || p.melasma > 0 || p.skinWarmth != 0 || p.skinSaturation != 0;
    if (allRead) skin.all = settled(InputMask::allSkin, skin.all, allS, skinKeeper, held);
    // The mean of the skin around each pixel (blurInside over skin.all, of
    // sigma k × L) that freckles and melasma compare with. On a frame larger
    // than the preview it is read on the skin readings' grid from the
    // chain's input, held and brought up smoothly, rather than from the
    // image the stages before left (they move fine detail, hardly that
    // mean): its reach then no longer widens the margins of every band and
    // stage before it. Those means and the smoothing's wide blur read only
    // the grid and the settled skin: each is worked out on a thread of its
    // own while the masks still to settle are rendered.
    const SkinGrid& g = skin.grid;
    WorkAside<Image> frecklesMean, melasmaMean, smoothWide;
    if (g.colour && skin.all && (p.freckles > 0 || p.melasma > 0)) {
        const WorkAside<Image> allOnGrid(
            [&] { return heldOnGrid(g.reduced(skin.all), g.w, g.onGrid(allS)); });
        const auto meanOnGrid = [&, allOnGrid](double k) {
            return WorkAside<Image>([&, allOnGrid, k] {
                return g.enlarged(
                    heldOnGrid(blurInside(g.colour, allOnGrid.get(), k * L / g.factor), g.w, g.onGrid(allS)));
            });
        };
        if (p.freckles > 0) frecklesMean = meanOnGrid(kFrecklesWide);
        if (p.melasma > 0) melasmaMean = meanOnGrid(kMelasmaWide);
    }
    if (p.smooth > 0) {
        // Held here, the smoothing's mask is the held skin kept to flat skin,
        // not the skin worked out a second time.
        if (alone && allRead && skin.flat) skin.smooth = times(skin.all, skin.flat), smoothS = allS;
        // The wide blur reads only the grid: it is worked out while the mask
        // settles, over where the mask may differ from black before it is
        // settled (settling only narrows that; the stage reads the blur
        // within the narrower part alone).
        if (skin.smooth) smoothWide = WorkAside<Image>([&g, S = smoothS, L] { return smoothWideOnGrid(g, S, L); });
        skin.smooth = settled(InputMask::smoothSkin, skin.smooth, smoothS, skinKeeper, held);
    }
    if (faceSettled.valid()) {
        const SettledFace face = faceSettled.get();
        skin.face = face.mask, faceS = face.support;
    }
    Image current = image;
    Rect changed;  // where the stages changed the image

    current = smoothStage(p, current, skin.smooth, smoothS, L, smoothWide.valid() ? smoothWide.get() : Image(),
                          changed);
    current = wrinkleStage(p, current, skin.face, faceS, L, changed);
    const auto skinMean = [&](const WorkAside<Image>& onGrid, double k) {
        const Image m = onGrid.valid() ? onGrid.get() : Image();
        return m ? m : blurInside(current, skin.all, k * L);
    };
    if (p.freckles > 0 && skin.all) {
        const Image around = skinMean(frecklesMean, kFrecklesWide);
        const Image k = run(Kernels::darkKey(8, 0.04f, 0.4f), E, {current, around});
        const Image x = run(Kernels::detailMix(1.0), E, {current, around, blur(current, 0.0012 * L)});
        current = spotStage(current, skin.all, k, x, p.freckles / 100, allS, changed);
    }
    if (p.melasma > 0 && skin.all) {
        const Image a = blurInside(current, skin.all, 0.004 * L);
        const Image b = skinMean(melasmaMean, kMelasmaWide);
        const Image k = run(Kernels::darkKey(8, 0.02f, 0.15f), E, {a, b});
        const Image x = run(Kernels::detailMix(1.0), E, {current, b, a});
        current = spotStage(current, skin.all, k, x, p.melasma * 0.9 / 100, allS, changed);
    }
    current = shineStage(p, current, masks, L, changed);
    current = skinColourStage(p, current, skin.all, allS, changed);
    current = contourStage(p, current, masks, L, changed);

    current = featureStages(p, current, masks, skin.face, L, changed, keeper);
    bool whole = false;
    current = garmentStage(p, current, masks, L, changed, &whole);
    if (current.isSameAs(image)) return image;
    // Outside the changed part the chain passed its input through: only
    // that part is worked out. Unless the garments hold the whole frame:
    // the input is read there rather than worked out again (the heals and
    // all before them, in every band).
    const Rect S = changed.intersected(E);
    if (S.isEmpty()) return image;
    if (changedOut) *changedOut = S;
    if (S.contains(E) || whole) return current.cropped(E);
    const Image inside = Image::constantColor(imaging::Color::white()).cropped(S);
    return blend(current.cropped(S), image, inside).orElse(current).cropped(E);
}

}  // namespace qf::PortraitRetouch
