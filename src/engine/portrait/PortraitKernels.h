#pragma once
// The per-pixel kernels of the portrait and face engines, made once on first
// use (or, for kernels with number arguments, bound per call) and shared
// read-only by every thread. A kernel whose number arguments are not finite
// is invalid, so the step that needs it passes its input through.
//
// Brightness: Y is Rec. 709 luminance on the linear values; the
// display-encoded c = max(rgb, 0)^(1/2.2) gives the luma y = 0.299 c.r +
// 0.587 c.g + 0.114 c.b and full-range chroma Cb, Cr (skinTone, notSkin,
// hairLike, greyCover). Saturation is (max − min) / max(max, 0.02) of c.
// Masks are read from their red channel; mask outputs are (v, v, v, 1).
// darkKey, brightKey, flatArea (RestoreKernels.h) and normDiv (Kernels.h)
// serve the portrait engines too.
#include <optional>

#include "engine/render/Kernels.h"
#include "engine/restore/RestoreKernels.h"
#include "imaging/Image.h"
#include "imaging/Kernel.h"

namespace qf::Kernels {

// General kernels of the displacement warp. Inputs (image, field[, keep]):
// the image sampled at p + field(p).rg × scale [× keep(p).r].
imaging::GeneralKernel remap(double scale);
imaging::GeneralKernel remapKeep(double scale);
// The same over `frame` with the field (and the keep mask, when its extent
// is given) over extents of their own, each stretched onto the frame: read
// bilinearly where the stretched image would be read, so a small field or
// mask serves a large frame without a frame-sized copy of it.
imaging::GeneralKernel remapStretched(double scale, const imaging::Rect& frame, const imaging::Rect& field,
                                      const std::optional<imaging::Rect>& keep);

// (p): skin-tone weight from Cb, Cr and luma windows.
const imaging::ColorKernel& skinTone();
// The skin-tone weight of one pixel, as skinTone gives it (which works
// several pixels at once).
float skinToneOf(const imaging::Pixel& p);
// (p): p's colour with its skin-tone weight in place of its alpha, a
// packing that averages as its two parts would (one read of the image for
// both); colourOfPacked gives the colour back (opaque), toneOfPacked the
// weight (as skinTone's grey).
const imaging::ColorKernel& withSkinTone();
const imaging::ColorKernel& colourOfPacked();
const imaging::ColorKernel& toneOfPacked();
// (p): target chromaticity at p's luminance × 2^light.
imaging::ColorKernel recolor(const imaging::Color& target, double light);
// (p, a, w): recolor with light moved so that the luminance mean a.rgb / w.r
// (the averages of p × mask and of the mask, the same at every pixel)
// comes to `tone`: light + log2(max(tone, 0.002) / max(mean, 0.002)),
// clamped to −4..3; the light alone when w.r is 0.0005 or less or an
// average is not finite; p itself when that gives no number.
imaging::ColorKernel recolorToTone(const imaging::Color& target, double light, double tone);
// (p): darkened towards 0.012 + 0.15 Y and desaturated by 60 % at k = 1.
imaging::ColorKernel blacken(double k);
// (img, low, mid): low + (img − mid) × keep, alpha of img.
imaging::ColorKernel detailMix(double keep);
// (img, zone, tone): hair weight in the core (zone.r) and wide (zone.g)
// hair zones, vetoed by the skin mask tone.
const imaging::ColorKernel& hairLike();
// (m, img): m faded out between Y 0.35 and 0.75.
const imaging::ColorKernel& notHighlights();
// (p): saturation scaled by 1 + k around the luminance.
imaging::ColorKernel satShift(double k);
// (p, ref): eye whites pulled to a cool grey and lifted.
imaging::ColorKernel scleraFix(double k);
// (p, around): brightened where brighter than around.
imaging::ColorKernel gloss(double k);
// (p, soft, sum, weight): grey hair given the colour of nearby dark hair.
imaging::ColorKernel greyCover(double k);
// (m, p): m kept on near-black pixels only.
const imaging::ColorKernel& darkOnly();
// (p, ref): a green or blue-violet cast pulled to ref's chromaticity.
imaging::ColorKernel castFix(double k);
// (m, p, ref): m kept where p's hue matches ref's.
const imaging::ColorKernel& clothKeep();
// (m, p): m with skin-coloured pixels removed.
const imaging::ColorKernel& notSkin();
// notSkin's value (in each colour channel) for mask value m and pixel p, as
// notSkin gives it (which works several pixels at once).
float notSkinOf(float m, const imaging::Pixel& p);
// (m, p, v): notSkin(m, p), or m itself where v (the same at every pixel:
// the mean of notSkin over the tapped point) is finite with v.r below 0.5.
const imaging::ColorKernel& notSkinUnlessTapped();
// (m, br): max(m.r, br.r) × (1 − br.g): a brush image (paint red, erase
// green) over a mask.
const imaging::ColorKernel& refine();
// (m): m over opaque black (source-over), as m.composited(black) gives it:
// a held mask that several stages of a full-size render read is worked out
// again from its pixels for each of them, not copied over the frame.
const imaging::ColorKernel& overBlack();
// (p, shape): p × 2^(k × (shape.r − shape.g)), alpha of p.
imaging::ColorKernel dodgeBurn(double k);
// (m, img): m × (1 − cut × smoothstep(0.12, 0.5, Y(img))).
imaging::ColorKernel keepTop(double cut);

// The linear colour of a hue (degrees, any finite value) and saturation
// (0..1) at lightness one half, decoded from gamma 2.2.
imaging::Color rgb(double hue, double saturation);

}  // namespace qf::Kernels
