#pragma once
// The last step of every automatic edit made on an agent desk: the measured
// self-check against the reference, then, with an agent, a two-round A/B
// comparison by the model with the tiles swapped. Never fails; the final
// recipe is left in the desk and two rows go to the log.
//
// `cancelled` (may be empty: never) is asked before each question to the
// model: once it answers true no further request is sent, and the measured
// self-check's recipe stands without the model's verdict.
#include <QString>

#include <functional>
#include <optional>

#include "engine/ai/AgentStep.h"
#include "recipe/Adjustments.h"

namespace qf {

class AgentDesk;
class PhotoAgent;

namespace QualityGate {

struct Approval {
    bool keep = true;
    QString why;
};

// The text of the last log row (the self-check summary, then the model's
// verdict when it gave one).
QString finish(AgentDesk& desk, PhotoAgent* agent, const Adjustments& reference,
               const std::optional<QString>& request, const std::function<bool()>& cancelled, const AgentLog& log);

// Whether the model keeps the edit over the reference (and why). Any failure,
// and a stop before either round's question, keeps the edit with no reason.
Approval aiApproves(const Adjustments& edit, const Adjustments& reference, AgentDesk& desk, PhotoAgent& agent,
                    const std::optional<QString>& request, const std::function<bool()>& cancelled);

// The prompt of the comparison (both rounds).
QString approvalPrompt(const std::optional<QString>& request);

}  // namespace QualityGate

}  // namespace qf
