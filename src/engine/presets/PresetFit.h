#pragma once
// The adaptive fit of a preset to one photo: the preset's look (presence,
// curve, colour, effects, local edits, contrast, whites and blacks) on the
// photo's own automatic exposure and white balance, with the photo's framing,
// detail, backdrop, mask layers, heal strokes and face fixes kept. The fitted
// recipe then passes the self-check against the unedited render, which may
// correct damage (blown or crushed tones, faces too dark or too bright) up to
// four times but never gives the fit up; what remains is reported.
//
// Stateless. fit() renders, so callers run it off the main thread; the pure
// steps are public for the batch run and for tests.
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/QualityGate.h"
#include "engine/presets/UserPreset.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"

namespace qf {

class ImageSource;
class Pipeline;

namespace PresetFit {

struct Fit {
    Adjustments recipe;                         // its expertNote holds `note`
    QString note;                               // ends with "."
    std::vector<QualityGate::Problem> left;     // technical problems the self-check left
};

// True when every number of the recipe is finite, so it can be stored.
bool storable(const Adjustments& recipe);

// The fitted recipe before the self-check. `start` is the photo's recipe
// without any applied preset. Values the analysis could not measure change
// nothing, so the recipe always holds finite numbers.
Adjustments fitted(const UserPreset& preset, const AutoAdjust::Photo& photo, const PhotoAnalysis& analysis,
                   const Adjustments& start);

// The self-check loop over a measure and a fix: only the technical problems
// count; at most four fixes; no measure of the reference or of the edit skips
// the check, and a fix that is not storable ends it with the last good recipe. `found` gets each problem in order of first detection.
using Measurer = std::function<std::optional<QualityGate::Measure>(const Adjustments&)>;
using Fixer = std::function<Adjustments(const Adjustments&, const std::vector<QualityGate::Problem>&,
                                        const QualityGate::Measure&)>;
struct Checked {
    Adjustments recipe;
    std::vector<QualityGate::Problem> found;
    std::vector<QualityGate::Problem> left;
};
Checked selfCheck(const Adjustments& recipe, const Adjustments& reference, const Measurer& measure,
                  const Fixer& fix);

// "preset “A”; phơi sáng riêng +0,35 EV; cân bằng trắng theo ảnh; tự kiểm đã
// sửa: …; còn: …." in the interface language.
QString note(const QString& presetName, const Adjustments& recipe, bool isRAW,
             const std::vector<QualityGate::Problem>& found, const std::vector<QualityGate::Problem>& left);

// The whole fit on the photo's preview base. Faces narrower than 0.015 of
// the frame are left out of the self-check. Never fails.
Fit fit(const UserPreset& preset, ImageSource& src, const PhotoAnalysis& analysis, const Adjustments& start,
        Pipeline& pipeline, const imaging::Context& context);

}  // namespace PresetFit

}  // namespace qf
