#pragma once
// EXIF orientation (1..8): how the stored pixels must be turned to stand
// upright. 1 stored upright, 2 mirrored left-right, 3 turned 180°, 4 mirrored
// top-bottom, 5 transposed, 6 needs a quarter turn clockwise, 7 transversed,
// 8 needs a quarter turn counter-clockwise.
#include "imaging/Bitmap.h"

namespace qf::imaging {

// 1 for anything outside 1..8.
int normalizedOrientation(long long orientation);

// Orientations 5..8 exchange width and height.
bool orientationSwapsAxes(int orientation);

// The upright bitmap of `stored` shown with `orientation`; works for every
// pixel format. Orientation 1 (or out of range) returns the input unchanged.
Bitmap applyOrientation(Bitmap stored, int orientation);

}  // namespace qf::imaging
