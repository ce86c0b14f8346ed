#pragma once
// Manual lens corrections in one warp: radial distortion with an automatic
// zoom that keeps empty corners out of the frame, lateral chromatic
// aberration (red and blue sampled at a slightly different radius) and
// vignetting; plus the automatic estimate of the chromatic aberration.
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/LensFix.h"

namespace qf::LensCorrect {

// The corrected image over the input's extent; the input itself when
// distortion, vignette, caRed and caBlue are all 0 (vignetteMid alone does
// nothing).
imaging::Image apply(const LensFix& lens, const imaging::Image& image);

// The automatic zoom for distortion coefficient k on a width × height frame:
// the largest zoom for which the visited border points sample inside the
// source (below 1 for pincushion correction, above 1 for barrel); 1 when k is
// 0 or the frame has no area.
double zoom(double k, double width, double height);

struct Aberration {
    int red = 0;   // suggested caRed: 0 or an even whole number in −100..100
    int blue = 0;  // suggested caBlue
};

// Compares each of red and blue with green across edges for trial radial
// scales and keeps the best when it beats no correction by at least 1 %.
// Works on at most 2400 pixels on the long edge.
Aberration estimateCA(const imaging::Image& image, const imaging::Context& context);

}  // namespace qf::LensCorrect
