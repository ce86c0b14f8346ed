#pragma once
// Grey-scale morphology with a circular structuring element: the disk of the
// pixels (dx, dy) with dx² + dy² ≤ radius². The disk is taken as horizontal
// chords, one per row offset; a chord's maximum (minimum) grows from the
// next shorter one with two comparisons, so the cost is linear in the radius
// instead of quadratic, and exact. Per channel, alpha included. The extent
// grows by the radius; outside the input's extent values are transparent
// (clamp the input first to keep borders). Radii below 1 return the input.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// Dilation: the largest value over the disk (bright areas grow).
Image morphologyMaximum(const Image& input, double radius = 0.0);
// Erosion: the smallest value over the disk (bright areas shrink).
Image morphologyMinimum(const Image& input, double radius = 0.0);

// The same disk on one channel of plain rows, for engines that work a plane
// at a time: fills out (w × h, rows outStride floats apart) from in, whose
// first pixel is out's (−R, −R) with R = floor(radius), so in covers out
// grown by R on every side. Spread over the cores.
void morphologyPlane(const float* in, std::ptrdiff_t inStride, float* out, std::ptrdiff_t outStride, int w, int h,
                     double radius, bool maximum);

}  // namespace qf::imaging::filters
