#pragma once
// Blurs. Outside its extent an input is transparent, so a blurred finite
// image fades at its borders; clamp the input first (clampedToExtent) to
// keep borders, then crop back.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// Gaussian blur of standard deviation `radius` pixels (the radius the
// recipes and masks give is the sigma). The extent grows by ceil(3·radius) on every side. Below
// radius 3 it convolves with the sampled, normalised kernel (the sum of the
// pixels is kept exactly); from 3 on, a fourth-order recursive Gaussian
// (Deriche) costs the same per pixel whatever the radius; from 10 on, that
// filter runs on a copy reduced by floor(radius / 5) through an anti-aliasing
// tent filter and is interpolated back, at a fraction of the work. Impulse
// responses stay within 0.5 % of the exact Gaussian's peak. Radius 0 returns
// the input.
Image gaussianBlur(const Image& input, double radius = 10.0);

// The blur without dark borders: the input clamped (edges repeated), blurred
// and cropped back to its own extent. Infinite inputs are blurred as they are.
Image gaussianBlurKeepingEdges(const Image& input, double radius);

// The input averaged along a segment of length 2·radius through each pixel
// at `angle` radians (counter-clockwise from +x): a camera moving during the
// exposure. Uniform weights; rows and columns use running sums, other angles
// resample into a rotated frame and back (bilinear), so the cost does not
// grow with the radius. The extent grows by the segment's reach.
Image motionBlur(const Image& input, double radius = 20.0, double angle = 0.0);

}  // namespace qf::imaging::filters
