#pragma once
// Reductions of a region to a single pixel or to a coarser grid.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// The average of every component (alpha included, premultiplied values) over
// the whole pixels of `area` (rounded outward); pixels outside the input's
// extent count as transparent. The result is a 1 × 1 image at (0, 0).
// No image for an empty or infinite area.
Image areaAverage(const Image& input, const Rect& area);

// The image on a grid `factor` times coarser: pixel (i, j) is the average of
// every component over the input's pixels [i·f, i·f + f) × [j·f, j·f + f)
// (graph coordinates), pixels outside the input's extent counting as
// transparent. The input is read a row at a time, so a frame-sized input is
// computed as it is read, never held. The input itself for factor 1; no
// image for a factor below 1 or an infinite input.
Image blockAverage(const Image& input, int factor);

}  // namespace qf::imaging::filters
