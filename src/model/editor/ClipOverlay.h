#pragma once
// The clipping warning drawn over the preview: clipped highlights red,
// crushed shadows blue, everything else transparent.
#include <optional>

#include "imaging/Bitmap.h"

namespace qf::ClipOverlay {

// From an 8-bit RGBA image: a pixel whose largest colour component is 254 or
// more becomes (230, 30, 30) at alpha 230, one whose largest is below 2
// becomes (20, 90, 230) at alpha 230; straight alpha, same size. Nothing
// for an empty bitmap or another format.
std::optional<imaging::Bitmap> make(const imaging::Bitmap& image);

}  // namespace qf::ClipOverlay
