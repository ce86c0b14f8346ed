#pragma once
// Heal strokes: dust, blemishes, wires and small objects painted over with
// the heal brush are replaced, stroke by stroke in list order, by the
// on-device inpainter when it is installed and allowed (the "heal.ai" user
// default, on unless set to false), otherwise by a classic heal: a patch laid
// over a softened disc around the stroke, made of the average colour of the
// surroundings (a blur normalised over the pixels of the frame outside every
// stroke) plus, when the stroke has a clone source, the texture of the
// source area. Where the strokes leave too few clean pixels within the
// blur's reach, that average gives way to wider ones over the pixels the
// patches leave showing, as far as they are still near; where none is near,
// the pixel keeps its own colour, so a heal never darkens a photo its
// strokes cover.
//
// The classic heal takes its source and surroundings from the unhealed image
// and lays each patch over the running result; the inpainter sees the image
// with the earlier strokes already healed. A stroke's `erase` flag has no
// effect on the pixels (it still tells strokes apart in the inpainting key).
#include <QList>

#include <optional>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "recipe/MaskLayer.h"

namespace qf::Healer {

// The healed image over the input's extent; the input itself when there are
// no strokes or their masks cannot be built.
imaging::Image apply(const QList<BrushStroke>& strokes, const imaging::Image& image);

// A clone source for a new stroke on the photo `bitmap` (any pixel format,
// the same frame as the stroke): among offsets in eight directions at 1.9 to
// 4 stroke-region radii, the one whose surrounding ring best matches the
// ring around the stroke, as fractions of the width and height (top-left
// frame). Nothing when no candidate fits inside the photo or the best match
// is poor. With QF_HEAL_DEBUG set, prints the best score.
std::optional<NPoint> chooseSource(const BrushStroke& stroke, const imaging::Bitmap& bitmap);

// The inpainter's key after the first `count` strokes on an extent: the size
// as "WxH" and one "|hash" per stroke.
std::string inpaintingKey(const QList<BrushStroke>& strokes, qsizetype count, const imaging::Rect& extent);

// Whether, somewhere under the strokes, the surroundings' average colour of
// a blur of radius r (pixels) rests on too few clean pixels and gives way to
// the wider averages, as apply() judges it for the strokes' fills on the
// image.
bool surroundingsRunThin(const QList<BrushStroke>& strokes, double r, const imaging::Image& image);

// Whether strokes go to the inpainter.
bool usesInpainter();

}  // namespace qf::Healer
