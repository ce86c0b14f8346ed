#pragma once
// Purple and green fringe removal: pixels whose hue lies in a chosen window
// and that sit on or next to a strong edge are moved toward grey. Also the
// automatic strengths for the lens panel.
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/LensFix.h"

namespace qf::Defringe {

// The defringed image over the input's extent; the input itself when neither
// `purple` nor `green` is above 0. `longEdge` (pixels) sets the edge dilation.
imaging::Image apply(const imaging::Image& image, const LensFix& lens, double longEdge);

struct Strengths {
    int purple = 0;  // 0 or a whole number in 25..100
    int green = 0;
};

// Strengths from the share of edge energy that is fringe-coloured, on a copy
// of at most 2000 pixels on the long edge, with the lens' hue windows. Only
// hue standing above twice the hue around it counts (blurred over four edge
// radii): a fringe is a thin band, the subject's own colour (leaves) is not.
Strengths estimate(const imaging::Image& image, const LensFix& lens, const imaging::Context& context);

// Strength for a fringe-to-edge ratio: 0 below 0.015, else round(ratio·800)
// raised to 25 and capped at 100.
int strengthFor(float ratio);

// Grey edge strength 0..1 over the input's extent: luminance, power 0.45,
// edges ×4, dilated by max(2, 0.0015·longEdge) pixels, then 3·v − 0.15
// clamped to 0..1.
imaging::Image edges(const imaging::Image& image, double longEdge);

// The dilation radius of the edge mask.
double edgeRadius(double longEdge);

}  // namespace qf::Defringe
