#pragma once
// A model's advice as a complete recipe for the photo: the recipe composer
// with the advice's corrections (exposure in steps of 0.05 EV, sliders in
// whole numbers), its warmth and tint as given (no dead zone, no damping),
// its mixer rows and its look. Pure.
#include "engine/ai/AIAdvice.h"
#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "recipe/Adjustments.h"

namespace qf {

// `base` keeps its framing, detail settings, backdrop and look strength; a
// style text naming no look keeps the base's look (natural when none).
Adjustments adjustments(const AIAdvice& from, const Adjustments& base, const PhotoAnalysis& analysis,
                        const AutoAdjust::Photo& photo);

}  // namespace qf
