#pragma once
// Horizon levelling: how far a photo is tilted, from its near-horizontal and
// near-vertical edges (vertical ones count double), found in a 0.1° histogram
// of edge directions and refined to 0.05° by testing which angle lines the
// edge pixels up best. Works on a copy of at most 640 pixels on the long edge.
#include <optional>

#include "imaging/Context.h"
#include "imaging/Image.h"

namespace qf::Straighten {

struct Level {
    double angle = 0;       // degrees to rotate by to level (as the recipe's rotation), 0.1° steps
    double confidence = 0;  // histogram peak over its mean; above 1.8
    bool operator==(const Level&) const = default;
};

// Nothing when the photo shows no clear dominant direction of lines within
// 10° of level or plumb, or its copy is smaller than 33 pixels either way.
std::optional<Level> level(const imaging::Image& image, const imaging::Context& context);

}  // namespace qf::Straighten
