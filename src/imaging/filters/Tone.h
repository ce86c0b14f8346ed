#pragma once
// Tone filters with a local (neighbourhood) component.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// Lifts shadows and lowers highlights, steered by the local brightness: the
// luminance of a Gaussian blur of the given radius with edges kept (the
// pixel's own luminance when the radius is below 0.5), taken on the
// sRGB-encoded scale as b. Each pixel's colour is scaled (hue and saturation kept) by
//     2^(1.5·shadowAmount·(1 − smoothstep(0, 0.6, b)))
//   · 2^(−1.5·(1 − highlightAmount)·smoothstep(0.5, 1, b)):
// at shadowAmount 1 the deepest shadows gain 1.5 stops, at highlightAmount
// 0 the brightest areas lose 1.5 stops, mid-tones stay. shadowAmount 0 and
// highlightAmount 1 (the defaults) return the input.
Image highlightShadowAdjust(const Image& input, double radius = 0.0, double shadowAmount = 0.0,
                            double highlightAmount = 1.0);

// Darkens (positive intensity) or brightens (negative) around a circle:
// inside `radius` of `center` nothing changes; beyond it the colour is
// scaled by 1 − intensity·t, t rising smoothly (smoothstep) from 0 at
// radius to 1 at radius·(1 + falloff). Intensity 0 returns the input.
Image vignetteEffect(const Image& input, Point center, double radius, double intensity = 1.0,
                     double falloff = 0.5);

}  // namespace qf::imaging::filters
