#pragma once
// The refinement every expert recipe goes through before the expert batch
// stores it: a measured self-check against the unedited photo (corrected in
// up to four passes, rejected for the photo's framing alone when two or more
// problems remain) or, with AI on and an agent at hand, an agent run that
// ends with the same self-check. Always yields a recipe whose expertNote
// says what happened and which keeps the hand work of the photo's own recipe
// (the plan's `current`) that the refinement did not set itself. Blocks the
// calling worker; never throws.
#include "core/CancelFlag.h"
#include "engine/ai/PhotoAgent.h"
#include "engine/analysis/Expert.h"

namespace qf::ExpertRefine {

// The photo unedited, in the framing of the plan's start recipe, with the
// hand work of the photo's own recipe (as the editor's AI starts from the
// open photo's): the self-check, the picker and the last look compare
// against it, and a rejected edit falls back to it.
Adjustments reference(const ExpertPlan& plan);

// `agent` is null without AI or when none could be made. An agent that fails
// falls back to the self-check, and the note says the AI step failed.
// `sample`: the finishing review's last measure of the photo, which the
// self-check takes instead of measuring the same recipe again.
Adjustments refine(const ExpertPlan& plan, const std::shared_ptr<ImageSource>& src, const Adjustments& expert,
                   const ExpertOptions& options, const std::shared_ptr<Pipeline>& pipeline,
                   const imaging::Context& context, const CancelFlagPtr& cancel, PhotoAgent* agent,
                   const QualityGate::Sample* sample = nullptr);

}  // namespace qf::ExpertRefine
