#pragma once
// White balance of non-RAW photos and of local edits: slider values
// (temperature, tint, −100..100) turned into luminance-keeping RGB gains, and
// the inverse that turns a measured colour of a neutral surface into slider
// values (the eyedropper and the photo analysis).
#include <array>

namespace qf::WhiteBalance {

struct Gains {
    double r = 1, g = 1, b = 1;
};

struct Sliders {
    double temperature = 0, tint = 0;
};

// r = e^(0.005t + 0.004n), g = e^(−0.004n), b = e^(0.004n − 0.005t), each
// divided by their Rec. 709 luminance, so a neutral grey keeps its
// brightness. Positive temperature warms, positive tint pushes to magenta.
Gains gains(double temperature, double tint);

// The sliders that make (r, g, b) neutral, each within −100..100. Channels at
// or below 0.00001 count as 0.00001.
Sliders neutralize(double r, double g, double b);

}  // namespace qf::WhiteBalance
