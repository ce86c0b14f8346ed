#pragma once
// Shrinking bitmaps by area averaging: each output pixel is the mean of the
// input area it covers (partial pixels weighted), so reductions by any factor
// are free of aliasing. Used for decoder previews and thumbnails; the image
// graph has its own Lanczos scale for renders.
#include "imaging/Bitmap.h"

namespace qf::imaging {

// RGBA8 (averaged as stored) or RGBAf; other formats are returned unchanged.
// Sizes at or above the input's return a copy of it.
Bitmap shrinkByArea(const Bitmap& source, int width, int height);

// The size that fits `width` × `height` inside a square of `maxLongEdge`
// without enlarging (each side at least 1).
void fitLongEdge(int width, int height, int maxLongEdge, int& outWidth, int& outHeight);

}  // namespace qf::imaging
