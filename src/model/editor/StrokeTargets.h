#pragma once
// The stroke lists a brush paints into: the heal strokes (under the fixed key
// healKey()) or the strokes of one mask layer (under the layer's id).
#include <QList>
#include <QUuid>

#include "recipe/Adjustments.h"

namespace qf::StrokeTargets {

// "00000000-0000-0000-0000-00000000000A": the heal strokes.
QUuid healKey();

// The target's strokes: the heal strokes, else those of the first layer with
// that id, else none.
QList<BrushStroke> strokes(const Adjustments& recipe, const QUuid& target);

// Replaces the target's strokes; false (recipe unchanged) when no layer has that id.
bool setStrokes(Adjustments& recipe, const QUuid& target, const QList<BrushStroke>& strokes);

// The first layer with that id, or null.
MaskLayer* layer(Adjustments& recipe, const QUuid& id);
const MaskLayer* layer(const Adjustments& recipe, const QUuid& id);

}  // namespace qf::StrokeTargets
