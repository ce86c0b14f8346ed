#pragma once
// The recipe as the render chain uses it: every value the chain's own stages
// read limited to the scale its sliders offer, non-finite numbers replaced by
// the neutral value. Recipes come from files, presets, agents and older
// versions; a value far outside its scale (a dehaze of 5000 divides by zero
// in the tone cube, an exposure of 1e300 overflows) must render like the
// nearest value the interface could have set, never as NaN or a crash.
//
// Limits: exposure (global and local) ±10 EV; the white-balance, tone,
// presence, vignette, perspective and lens sliders ±100; sharpening up to
// 150; noise reduction, grain, skin evening, fringe strengths and the
// vignette midpoints 0..100 on top; every restoration value (strengths and
// mark size) 0..100; rotation ±360°; quarter turns taken modulo 4. A crop
// with a non-finite side is dropped (the default crop of the aspect applies).
// Portrait and face-retouch settings are limited to their panels' ranges
// (PortraitLimits.h); backdrop and brush settings by their own engines.
#include "recipe/Adjustments.h"
#include "recipe/LocalEdit.h"

namespace qf {

Adjustments limitedForRender(const Adjustments& recipe);
LocalEdit limitedForRender(const LocalEdit& edit);

}  // namespace qf
