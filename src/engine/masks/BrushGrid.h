#pragma once
// Brush layers drawn on a grid whose long edge is 1024 pixels, then stretched
// onto the extent being rendered, so a preview and a full-size render share
// one drawing.
//
// Painting: each stroke lays filled discs (dabs) along its path, white for a
// painting stroke, black for an erasing one, later strokes over earlier ones;
// the layer's feather shrinks the dabs and blurs the result. Edge following
// then keeps, around each dab, only the pixels whose colour is close to the
// colour under the dab's centre.
//
// Grids are cached process-wide (bounded, locked). The key is everything the
// grid depends on: the strokes, the feather, the grid size and, for edge
// following, a SHA-256 digest of the image under the brush as drawn on the
// grid (the part of it under the brush). A layer pasted onto another photo
// of the same proportions therefore gets its own refinement, while
// re-rendering the same image reuses it.
#include <cstddef>
#include <vector>

#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "recipe/MaskLayer.h"

namespace qf::BrushGrid {

struct Size {
    int w = 1;
    int h = 1;
    int longEdge() const { return w > h ? w : h; }
    bool operator==(const Size&) const = default;
};

// w = max(1, trunc(W·1024/L)), h likewise, for a non-empty extent.
Size sizeFor(const imaging::Rect& extent);

// The dab centres of one stroke in grid pixels (y up), as BrushPath lays
// them (painting walks them without storing them; this list is for tests).
std::vector<imaging::Point> dabs(const QList<NPoint>& points, double r, Size grid);

// The layer's strokes as a grey mask over `extent`, refined to the colours
// of `guide` when one is given; no image without strokes or for an empty
// extent.
imaging::Image mask(const MaskLayer& layer, const imaging::Rect& extent, const imaging::Image& guide = {});

// The part of the extent where the painted strokes are not black (edge
// following only takes away from it); empty when nothing is painted.
imaging::Rect support(const MaskLayer& layer, const imaging::Rect& extent);

// The part of the extent whose pixels edge following reads from the guide
// (around the painting strokes, within their reach); empty when nothing is
// painted. Only that part of the guide is rendered.
imaging::Rect guideArea(const MaskLayer& layer, const imaging::Rect& extent);

// How many grids have been drawn (not found in the cache) in this process.
int drawCount();

// Empties the cache (tests).
void clearCache();

}  // namespace qf::BrushGrid
