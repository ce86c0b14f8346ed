#pragma once
// Resampling filters: Lanczos scaling, nearest-neighbour scaling and the
// four-corner perspective transform.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// Scales by `scale` vertically and scale·aspectRatio horizontally (about the
// origin: the extent's corners scale too) with a three-lobe Lanczos filter.
// When shrinking, the filter is widened by 1/scale, so detail finer than the
// new pixel size is averaged away instead of aliasing. At the borders of a
// finite input the weights are renormalised over the pixels inside, so edge
// pixels keep their full alpha. Non-positive or non-finite factors give no
// image.
Image lanczosScaleTransform(const Image& input, double scale, double aspectRatio = 1.0);

// Scales by (sx, sy) taking the nearest input pixel (blocky enlargements).
Image nearestNeighborScale(const Image& input, double sx, double sy);

// Maps the corners of the input's extent onto four points (graph
// coordinates, y up: topLeft is the corner at the extent's minX, maxY)
// projectively, sampling bilinearly; outside the quad the result is
// transparent. The extent is the points' bounding box. An infinite input or
// a degenerate quad gives no image.
Image perspectiveTransform(const Image& input, Point topLeft, Point topRight, Point bottomRight, Point bottomLeft);

}  // namespace qf::imaging::filters
