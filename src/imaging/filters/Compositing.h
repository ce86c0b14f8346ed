#pragma once
// Compositing, blend modes, masked blends and the dissolve transition.
//
// All work on premultiplied working-space values. The blend modes follow the
// published PDF / W3C compositing formulas: with the input image as the
// source (Cs, αs) and the background as the backdrop (Cb, αb), the result is
//     Cr = (1 − αb)·Cs + (1 − αs)·Cb + αs·αb·B(cb, cs),  αr = αs + αb − αs·αb
// where cb, cs are the unpremultiplied colours and B the mode's function.
// The result's extent is the union of the two extents (outside an extent an
// image is transparent, which every formula handles).
#include "imaging/Image.h"

namespace qf::imaging::filters {

// Porter-Duff source-over: input over background.
Image sourceOverCompositing(const Image& input, const Image& background);
// B = cs·cb, composited as above (transparent areas keep the other image).
Image multiplyCompositing(const Image& input, const Image& background);
// Per-component maximum / minimum / sum of the premultiplied values,
// alpha included.
Image maximumCompositing(const Image& input, const Image& background);
Image minimumCompositing(const Image& input, const Image& background);
Image additionCompositing(const Image& input, const Image& background);

// B = cb − cs (may go negative: the extended range keeps it).
Image subtractBlendMode(const Image& input, const Image& background);
// B = cb / cs; where cs ≤ 0 the result is 1 when cb > 0, else 0.
Image divideBlendMode(const Image& input, const Image& background);
// B = |cb − cs|.
Image differenceBlendMode(const Image& input, const Image& background);
// The W3C soft-light function (input as the light).
Image softLightBlendMode(const Image& input, const Image& background);
// Hue and saturation of the background with the luminosity of the input:
// SetLum(cb, Lum(cs)) with Lum = 0.3 r + 0.59 g + 0.11 b. Only the lower
// ClipColor bound is applied: extended-range highlights above 1 are kept
// rather than squeezed into 0..1.
Image luminosityBlendMode(const Image& input, const Image& background);

// Input where the mask is white, background where it is black, linear in
// between; the mask value is the luminance of its premultiplied colour
// clamped to 0..1 (transparent mask = background). Extent: the background's
// extent united with input ∩ mask.
Image blendWithMask(const Image& input, const Image& background, const Image& mask);
// The same, with `gate` opaque black (or beyond its extent) only where the
// mask is black (a held mask the mask is multiplied by): where the gate is
// so the background is passed on without the input or the mask being
// worked out.
Image blendWithMask(const Image& input, const Image& background, const Image& mask, const Image& gate);

// (1 − t)·input + t·target, t clamped to 0..1; extent: union.
Image dissolveTransition(const Image& input, const Image& target, double time);

}  // namespace qf::imaging::filters
