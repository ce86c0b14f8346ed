#pragma once
// What the "before" side of compare shows: a snapshot's whole recipe, or the
// untouched photo framed exactly like the edit.
#include <QString>

#include <optional>

#include "recipe/Adjustments.h"
#include "recipe/EditSnapshot.h"

namespace qf::CompareBefore {

// The snapshot's recipe when comparing with one, else the neutral recipe with
// the current turns, flip, perspective, rotation, crop, ratio and profile.
Adjustments recipe(const Adjustments& current, const std::optional<EditSnapshot>& snapshot);

// "TRƯỚC", or "BẢN: " and the snapshot's name in upper case.
QString title(const std::optional<EditSnapshot>& snapshot);

}  // namespace qf::CompareBefore
