#pragma once
// Shrinking bitmaps by area averaging: each output pixel is the mean of the
// input area it covers (partial pixels weighted), so reductions by any factor
// are free of aliasing. Used for decoder previews and thumbnails; the image
// graph has its own Lanczos scale for renders.
#include "imaging/Bitmap.h"

#include <functional>

namespace qf::imaging {

// RGBA8 (averaged as stored) or RGBAf; other formats are returned unchanged.
// Sizes at or above the input's return a copy of it.
Bitmap shrinkByArea(const Bitmap& source, int width, int height);

// The streaming form: source rows (RGBA floats, `sourceWidth` pixels) are
// fetched on demand and output rows handed to `store`, in parallel bands, so
// neither the whole source nor an intermediate image is ever held. `fetch`
// and `store` are called from several threads, each row index once per band
// that needs it.
void shrinkRowsByArea(int sourceWidth, int sourceHeight, int width, int height,
                      const std::function<void(int row, float* rgba)>& fetch,
                      const std::function<void(int row, const float* rgba)>& store);

// The size that fits `width` × `height` inside a square of `maxLongEdge`
// without enlarging (each side at least 1).
void fitLongEdge(int width, int height, int maxLongEdge, int& outWidth, int& outHeight);

}  // namespace qf::imaging
