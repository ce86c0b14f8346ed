#pragma once
// The work a person does by hand and no automatic edit redoes: face retouch
// (with the even skin tone), portrait, restoration, layers, heal strokes,
// lens corrections and the backdrop. Automatic edits (looks, the automatic
// adjustment, AI suggestions, the expert and its picker) build a fresh
// recipe; this one function is how they keep that work from the photo's.
#include "recipe/Adjustments.h"

namespace qf {

// `edit` with each hand-work group taken from `current` (the photo's recipe)
// where the edit still has it as `start` had it (the recipe the edit began
// from; the neutral one for a fresh recipe). A group the edit set itself
// stays as the edit set it.
Adjustments keepingHandWork(const Adjustments& edit, const Adjustments& current,
                            const Adjustments& start = Adjustments::neutral());

}  // namespace qf
