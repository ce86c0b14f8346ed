// Stages 8–15 of the portrait chain: glasses glare and lens cast, eye
// whites, iris clarity and colour, brows and lashes, lips, hair.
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

// Turns a percentage into a fraction of at most 1: 40 gives 0.4 and 150 gives 1. There is no lower
// limit, so callers test for a positive setting first.
double capped(double v) { return std::min(v, 100.0) / 100; }

// Where a blur of `radius` spreads a mask of this support (its tail beyond
// four radii is under 1e-4).
Rect spread(const Rect& support, double radius) { return support.outsetBy(4 * std::max(radius, 0.3) + 1); }

// The minimum filter removes bright spots narrower than its reach, and its blur gives `under`, the
// local level without them. The key made from the picture and `under` then limits the change
// inside the glasses, and a glare of 50 halves that mask. If a needed step yields no image, the
// input passes through.
Image glareStage(const Portrait& p, const Image& current, const FaceMasks& masks, double L, Rect& changed) {
    if (!(p.glare > 0) || !masks.glasses) return current;
    const Rect E = current.extent();
    const Image eroded = filters::morphologyMinimum(current.clampedToExtent(), 0.006 * L);
    if (!eroded) return current;
    const Image under = blur(eroded.cropped(E), 0.006 * L);
    const Image k = run(Kernels::brightKey(3, 0.1f), E, {current, under});
    if (!k) return current;
    const Image x = run(Kernels::detailMix(0.8), E, {current, under, blur(current, 0.006 * L)});
    return through(current, x, times(blur(k, 0.001 * L), scaled(masks.glasses, p.glare / 100)),
                   masks.supportOf(masks.glasses), changed);
}

Image castStage(const Portrait& p, const Image& current, const FaceMasks& masks, const Image& faceSkin, double L,
                Rect& changed) {
    if (!(p.lensCast > 0) || !masks.glasses) return current;
    const Image area = masks.eyes ? maxOf(masks.glasses, blur(masks.eyes, 0.002 * L)) : masks.glasses;
    Rect S = masks.supportOf(masks.glasses);
    // The blurred eye mask reaches past its own support, so the region handed to through() has to
    // grow with it.
    if (masks.eyes) S = S.united(spread(masks.supportOf(masks.eyes), 0.002 * L));
    // The reference colour comes from the best source at hand: the face skin passed in, then the
    // one in the masks, and last the corrected area itself.
    const Image source = faceSkin ? faceSkin : masks.faceSkin ? masks.faceSkin : area;
    const Image ref = blurInside(current, source, 0.03 * L);
    return through(current, run(Kernels::castFix(capped(p.lensCast)), current.extent(), {current, ref}), area, S,
                   changed);
}

// The reference is averaged over the whole eye area when there is one, otherwise over the sclera
// alone.
Image whitesStage(const Portrait& p, const Image& current, const FaceMasks& masks, double L, Rect& changed) {
    if (!(p.whites > 0) || !masks.sclera) return current;
    const Image ref = blurInside(current, masks.eyes ? masks.eyes : masks.sclera, 0.006 * L);
    return through(current, run(Kernels::scleraFix(capped(p.whites)), current.extent(), {current, ref}),
                   masks.sclera, masks.supportOf(masks.sclera), changed);
}

Image irisStage(const Portrait& p, const Image& current, const FaceMasks& masks, double L, Rect& changed) {
    if (!(p.irisClarity > 0) || !masks.iris) return current;
    const double c = capped(p.irisClarity);
    // Two sharpening passes, a fine one and then a wider, weaker one. At L 4000 and clarity 50 the
    // radii are 3.6 and 12 pixels and the amounts 0.3 and 0.075. Each step falls back to its input
    // when it fails.
    const Image s1 = filters::unsharpMask(current, 0.0009 * L, 0.6 * c).orElse(current);
    const Image s2 = filters::unsharpMask(s1, 0.003 * L, 0.15 * c).orElse(s1);
    const Image s3 = run(Kernels::satShift(0.2 * c), current.extent(), {s2}).orElse(s2);
    return through(current, s3, run(Kernels::notHighlights(), current.extent(), {masks.iris, current}),
                   masks.supportOf(masks.iris), changed);
}

Image eyeColourStage(const Portrait& p, const Image& current, const FaceMasks& masks, Rect& changed) {
    if (!(p.eyeColor.amount > 0) || !masks.iris) return current;
    const Rect E = current.extent();
    const Image x =
        run(Kernels::recolor(Kernels::rgb(p.eyeColor.hue, 0.7), p.eyeColor.lightness / 100 * 0.8), E, {current});
    // The mask is made from the picture before recolouring, so the new colour's lightness does not
    // shift which pixels it covers.
    const Image m = run(Kernels::notHighlights(), E, {masks.iris, current});
    if (!m) return current;
    return through(current, x, scaled(m, p.eyeColor.amount / 100), masks.supportOf(masks.iris), changed);
}

// Shared by brows and lashes. The part mask is multiplied by a key made from the picture and its
// own blur, so the change follows fine detail instead of covering the part evenly. Exposure is
// changed first and the result sharpened; `factor` is the exposure change at amount 100.
Image hairsPass(double amount, const Image& part, const Rect& S, double factor, const Image& current, double L,
                Rect& changed) {
    if (!(amount > 0) || !part) return current;
    const Image k = run(Kernels::darkKey(4, 0.06f, 3.0f), current.extent(), {current, blur(current, 0.004 * L)});
    if (!k) return current;
    const Image kb = blur(k, 0.0004 * L);
    const Image e = filters::exposureAdjust(current, amount * factor / 100).orElse(current);
    const Image s = filters::unsharpMask(e, 0.0008 * L, amount * 0.6 / 100).orElse(e);
    return through(current, s, times(part, kb), S, changed);
}

// Saturation is applied first and the colour is laid over that result, then both are blended into
// the picture together through one lip mask built from the incoming image.
Image lipStage(const Portrait& p, const Image& current, const FaceMasks& masks, Rect& changed) {
    if (!(p.lipColor.amount > 0 || p.lipSaturation != 0) || !masks.lips) return current;
    const Rect E = current.extent();
    const Rect S = masks.supportOf(masks.lips);
    Rect inner;  // the outer blend covers it
    Image base = current;
    if (p.lipSaturation != 0) base = run(Kernels::satShift(p.lipSaturation / 100 * 0.6), E, {current}).orElse(current);
    if (p.lipColor.amount > 0) {
        const Image r =
            run(Kernels::recolor(Kernels::rgb(p.lipColor.hue, 0.4), p.lipColor.lightness / 100 * 0.6), E, {base});
        base = through(base, r, scaled(masks.lips, p.lipColor.amount * 0.85 / 100), S, inner);
    }
    return through(current, base, run(Kernels::notHighlights(), E, {masks.lips, current}), S, changed);
}

// forcing() in PortraitArea.cpp tests the same four settings to decide whether hair is active; a
// new hair setting has to be added in both.
bool hairOn(const Portrait& p) {
    return p.blackHair > 0 || p.hairColor.amount > 0 || p.greyCover > 0 || p.hairShine > 0;
}

// Finds the hair once, on the incoming image, and uses that mask for grey cover, blackening,
// colour and shine in turn. Each step reads the result of the one before it, so their order
// affects the picture.
Image hairStage(const Portrait& p, const Image& image, const FaceMasks& masks, double L, Rect& changed,
                const MaskKeeper& keeper) {
    if (!hairOn(p)) return image;
    Rect S;
    const Image hm = hairMask(p, image, masks, L, &S);
    // The hair is found on the image as the stages before left it: only
    // where they changed nothing it reads is it the input's, to be kept.
    const Rect reads = spread(spread(S, 0.0012 * L), 0.002 * L);
    // The region was grown once for each blur in hairMask(); at L 4000 that adds 20.2 and then 33
    // pixels. An infinite region, as painted hair gives, counts as not input only, so the mask is
    // used directly and not passed to settled().
    const bool inputOnly = !reads.isInfinite() && changed.intersected(reads).isEmpty();
    const Image rh = inputOnly ? settled(InputMask::hair, hm, S, keeper) : hm;
    if (!rh) return image;
    const Rect E = image.extent();
    Image current = image;
    if (p.greyCover > 0)
        if (const Image d = run(Kernels::darkOnly(), E, {rh, current})) {
            // The last two inputs are the picture weighted by `d` and `d` itself, blurred by the
            // same radius: a weighted sum and its weights, from which a local average of the
            // marked pixels can be taken.
            const Image x = run(Kernels::greyCover(capped(p.greyCover)), E,
                                {current, blur(current, 0.0025 * L), blur(times(current, d), 0.012 * L),
                                 blur(d, 0.012 * L)});
            current = through(current, x, rh, S, changed);
        }
    if (p.blackHair > 0)
        current = through(current, run(Kernels::blacken(capped(p.blackHair)), E, {current}), rh, S, changed);
    if (p.hairColor.amount > 0) {
        const Image x =
            run(Kernels::recolor(Kernels::rgb(p.hairColor.hue, 0.75), p.hairColor.lightness / 100), E, {current});
        // Unlike `rh`, this mask is made from the picture as grey cover and blackening left it.
        if (const Image m = run(Kernels::keepTop(0.55), E, {rh, current}))
            current = through(current, x, scaled(m, p.hairColor.amount / 100), S, changed);
    }
    if (p.hairShine > 0)
        current = through(current,
                          run(Kernels::gloss(capped(p.hairShine)), E, {current, blur(current, 0.004 * L)}), rh, S,
                          changed);
    return current;
}

}  // namespace

// Automatic hair needs both the hair region and the person mask; without either, refined() gets an
// empty mask and the brush strokes. `support` may be null, and otherwise receives the area outside
// which the mask can be taken as black.
Image hairMask(const Portrait& p, const Image& image, const FaceMasks& masks, double L, Rect* support) {
    const Rect E = image.extent();
    Image hm;
    Rect S;
    if (masks.hairRegion && masks.person)
        if (const Image t = run(Kernels::skinTone(), E, {image}))
            if (const Image h = run(Kernels::hairLike(), E, {image, masks.hairRegion, blur(t, 0.002 * L)})) {
                // Multiplying by the person mask before blurring keeps other people's hair out and
                // still leaves a soft edge.
                hm = blur(times(h, masks.person), 0.0012 * L);
                // hairLike is black where the zones are.
                S = spread(masks.supportOf(masks.hairRegion), 0.0012 * L);
            }
    // Erasing can only shrink the hair, so the support still holds. A painting stroke may add hair
    // anywhere, so a single one makes the support infinite.
    const bool painting = std::any_of(p.hairBrush.begin(), p.hairBrush.end(), [](const BrushStroke& s) { return !s.erase; });
    if (support) *support = painting ? Rect::infinite() : S;
    return refined(hm, p.hairBrush, E);
}

// Each stage reads the previous stage's picture and returns it unchanged when its setting is off
// or its mask is missing. `changed` is handed through them all and must hold the earlier stages'
// areas before hairStage() runs, because that stage uses it to decide whether its mask may be
// kept.
Image featureStages(const Portrait& p, const Image& image, const FaceMasks& masks, const Image& faceSkin, double L,
                     Rect& changed, const MaskKeeper& keeper) {
    Image current = image;
    current = glareStage(p, current, masks, L, changed);
    current = castStage(p, current, masks, faceSkin, L, changed);
    current = whitesStage(p, current, masks, L, changed);
    current = irisStage(p, current, masks, L, changed);
    current = eyeColourStage(p, current, masks, changed);
    current = hairsPass(p.brows, masks.brows, masks.supportOf(masks.brows), -0.45, current, L, changed);
    // Lashes darken more than brows: at amount 50 the exposure changes by -0.35 against -0.225.
    current = hairsPass(p.lashes, masks.lashes, masks.supportOf(masks.lashes), -0.7, current, L, changed);
    current = lipStage(p, current, masks, changed);
    current = hairStage(p, current, masks, L, changed, keeper);
    return current;
}

}  // namespace qf::PortraitRetouch
