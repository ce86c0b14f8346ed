#pragma once
// The two-channel brush image of a stroke list (red: painted in, green:
// erased), drawn once at 1024 pixels on the long side and stretched onto any
// extent of the same proportions, so a preview and an export share one
// drawing. Later strokes paint over earlier ones.
//
// Drawings are kept in a small process-wide cache (bounded, locked), keyed
// by the strokes themselves and the extent's proportions.
#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "recipe/MaskLayer.h"

namespace qf::PortraitBrush {

// The brush image over `extent`; no image without strokes or for an empty
// or infinite extent. Points that are not finite are skipped.
imaging::Image mask(const QList<BrushStroke>& strokes, const imaging::Rect& extent);

// How many drawings have been made (not found in the cache) in this process.
int drawCount();

}  // namespace qf::PortraitBrush
