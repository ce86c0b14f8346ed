#pragma once
// The region an editing agent may change: a brush mask layer named exactly
// "Vùng AI" (the name is the marker and is never translated). It starts with
// a neutral local edit, so it changes nothing until an agent writes into it;
// once finished it is renamed "Vùng AI n (đã chỉnh)" and a new painting starts
// a new region.
#include <QString>
#include <QUuid>

#include <optional>

#include "recipe/Adjustments.h"

namespace qf::AIRegion {

// The region layer of the recipe: its first brush layer named "Vùng AI".
const MaskLayer* layer(const Adjustments& recipe);
std::optional<qsizetype> layerIndex(const Adjustments& recipe);

// The region's id when it holds at least one painting (not erasing) stroke.
std::optional<QUuid> regionID(const Adjustments& recipe);

// A new region layer: a brush layer named "Vùng AI", feather 0.6, following edges.
MaskLayer newLayer();

// Finishing the region: a layer whose local edit stayed neutral is removed; an
// edited one keeps following edges and is named "Vùng AI n (đã chỉnh)", n one
// more than the finished regions already there. Nothing without a region.
Adjustments finished(Adjustments recipe);

// The agent's instruction to edit only inside the region, followed by the
// user's request trimmed (or a default request when it is blank).
QString instruction(const QString& request);

}  // namespace qf::AIRegion
