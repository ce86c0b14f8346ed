#pragma once
// Reductions of a region to a single pixel.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// The average of every component (alpha included, premultiplied values) over
// the whole pixels of `area` (rounded outward); pixels outside the input's
// extent count as transparent. The result is a 1 × 1 image at (0, 0).
// No image for an empty or infinite area.
Image areaAverage(const Image& input, const Rect& area);

}  // namespace qf::imaging::filters
