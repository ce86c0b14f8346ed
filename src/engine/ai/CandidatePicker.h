#pragma once
// Edits one photo without a written instruction: a vision model picks the
// best of six clearly different automatic edits drawn on one numbered
// contact sheet, then the best of six small variants around the winner; the
// winner is written into the desk and the quality self-check runs on it.
// Stateless; nothing survives between runs.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/ai/AgentStep.h"
#include "imaging/Bitmap.h"
#include "recipe/Adjustments.h"

namespace qf {

class AgentDesk;
class ImageSource;
class PhotoAgent;

struct EditCandidate {
    QString name;  // localised; shown in the log and the summary
    Adjustments adj;
    friend bool operator==(const EditCandidate&, const EditCandidate&) = default;
};

namespace CandidatePicker {

// Two passes, then the self-check; the one-line summary. `camera` is the
// as-shot recipe (the photo's framing only), `base` the automatic edit.
// Throws AgentError (a candidate or sheet that cannot be made: badReply; the
// agent's own errors pass through). A stop seen before a pass's question
// returns "Đã dừng." and changes nothing more; the self-check asks it too.
QString run(AgentDesk& desk, PhotoAgent& agent, const Adjustments& camera, const Adjustments& base,
            const std::optional<QString>& request, const std::function<bool()>& cancelled, const AgentLog& log);

std::vector<EditCandidate> firstRound(const Adjustments& camera, const Adjustments& base, const ImageSource& src);
std::vector<EditCandidate> secondRound(const EditCandidate& winner, const ImageSource& src);

// The numbered contact sheet as JPEG (quality 0.88): three columns of cells
// `tile` wide, each image fitted into its cell with a round badge carrying
// its number in seven-segment strokes. Nothing for an empty list.
std::optional<std::vector<std::uint8_t>> sheet(const std::vector<imaging::Bitmap>& images, int tile);

// The question for one pass (Vietnamese; the English reply note appended in
// an English interface).
QString prompt(int count, const std::optional<QString>& request, int round);

}  // namespace CandidatePicker

}  // namespace qf
