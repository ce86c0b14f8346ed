#pragma once
#include "ui/controls/AdjustSlider.h"

// Field accessors of the recipe for the portrait panels' bindings.
#define PORTRAIT(name) [](Adjustments& a) -> double& { return a.portrait.name; }
#define RETOUCH(name) [](Adjustments& a) -> double& { return a.retouch.name; }

namespace qf::ui {
// A slider of 0 to 100 (or -100 to 100 with a sign) with step 1 and no decimals.
inline SliderSpec amountSpec(const char* label, double reset = 0) { return {label, 0, 100, reset, 1, 0, false, {}}; }
inline SliderSpec signedSpec(const char* label, double reset = 0) { return {label, -100, 100, reset, 1, 0, true, {}}; }
}  // namespace qf::ui
