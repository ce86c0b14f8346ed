#pragma once
// The render engine's custom kernels, made once on first use and shared
// read-only by every thread. A kernel that could not be made is invalid
// (isValid() false) and the step that needs it passes its input through.
#include "imaging/Kernel.h"

namespace qf::Kernels {

// (a.rgb / max(m.r, 0.002), 1): the mask-weighted average of blurInside.
const imaging::ColorKernel& normDiv();
// (w, m): w's colour with m.r in place of its alpha, so one blur of the
// packed pixel blurs both halves of blurInside's division; normDivPacked
// divides such a blurred pixel, as normDiv does its two inputs.
const imaging::ColorKernel& withMaskAlpha();
const imaging::ColorKernel& normDivPacked();

// Fringe weight (v, v, v, 1) of a pixel against two hue windows; arguments
// after the pixel: purple (start/360, end/360, strength), green likewise.
// Made per call with its arguments bound (see Defringe).
imaging::ColorKernel fringeHue(double prLo, double prHi, double prStrength, double grLo, double grHi,
                               double grStrength);

}  // namespace qf::Kernels
