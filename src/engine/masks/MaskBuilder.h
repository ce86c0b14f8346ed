#pragma once
// A mask layer as a grey mask over an extent: white where the layer's local
// edit acts fully, black where it does not act. Five kinds: a linear gradient
// between two handles, a feathered ellipse, painted brush strokes (optionally
// refined to the colours under the brush, see BrushGrid.h), a brightness
// range and an automatic sky mask. The layer's `invert` is applied here; its
// local edit is not.
//
// Positions are normalised with the origin at the top left and mapped onto the
// extent E as (minX + x·W, maxY − y·H); radii are fractions of the long edge,
// so a layer gives the same mask, scaled, on a preview and a full-size render.
// Masks are opaque grey images cropped exactly to E.
#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "recipe/MaskLayer.h"

namespace qf::MaskBuilder {

// The layer's mask over `extent`, read from `image` where the kind needs the
// pixels (brightness, sky, edge following); no image for a brush layer
// without strokes, for an empty extent, or when a step fails.
imaging::Image mask(const MaskLayer& layer, const imaging::Rect& extent, const imaging::Image& image);

// The part of `extent` outside which the layer's mask is black: the painted
// area of a brush layer, the ellipse's box, else (and for inverted layers)
// the whole extent. Callers limit the layer's work to it.
imaging::Rect support(const MaskLayer& layer, const imaging::Rect& extent);

// The part of `extent` whose pixels mask() renders from the image while it
// builds the mask (edge following reads the pixels under the brush then);
// empty for a layer that reads the image only as its mask is rendered.
imaging::Rect guideArea(const MaskLayer& layer, const imaging::Rect& extent);

// The painted strokes of the brush layers among `layers` over `extent`,
// painted side by side and kept for the masks and supports asked for
// afterwards: painted one after another as each layer is built, a few
// dozen layers keep one core busy while the others wait.
void paintAhead(const QList<MaskLayer>& layers, const imaging::Rect& extent);

// Whether a brush layer refines its strokes to the colours under them: as
// `followEdges` says, and when that is absent only for the agents' region
// (the name exactly "Vùng AI").
bool followsEdges(const MaskLayer& layer);

}  // namespace qf::MaskBuilder
