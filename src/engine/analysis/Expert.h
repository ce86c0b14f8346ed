#pragma once
// The expert pass: edits a selection of event photos the way a retoucher
// works through them, without a language model. Each photo's scene is
// recognised and given the look that suits it; photos taken seconds apart
// with one camera form a moment, and a moment can be brought into line so a
// sequence does not flicker; finishing turns each photo's plan into a recipe
// and reviews it on a small render. Every decision leaves a short note; the
// notes become the recipe's expertNote, which also marks the recipe as made
// by the expert pass.
//
// Pure functions apart from rendering through the given pipeline and
// context; any thread.
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/QualityGate.h"
#include "engine/source/PhotoInfo.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"
#include "recipe/PhotoStyle.h"

namespace qf {

class ImageSource;
class Pipeline;

enum class SceneKind { whiteInterior, interior, group, portrait, lowLight, outdoorSunny, outdoorShade, goldenHour };

template <>
struct EnumText<SceneKind> {
    static constexpr std::array<std::string_view, 8> raw{"whiteInterior", "interior",     "group",
                                                         "portrait",      "lowLight",     "outdoorSunny",
                                                         "outdoorShade",  "goldenHour"};
};

// The label in the interface language.
QString label(SceneKind scene);
// The look a photo of the scene gets unless a fixed style is chosen.
PhotoStyle defaultStyle(SceneKind scene);
double defaultStrength(SceneKind scene);

struct ExpertOptions {
    std::optional<PhotoStyle> fixedStyle;
    bool harmonize = false;
    bool straighten = false;
    bool useAI = false;
    std::optional<QString> aiInstruction;
    bool skipHandEdited = false;
    friend bool operator==(const ExpertOptions&, const ExpertOptions&) = default;
};

struct ExpertPlan {
    std::filesystem::path url;
    PhotoAnalysis analysis;
    PhotoInfo info;
    bool isRAW = false;
    SceneKind scene = SceneKind::interior;
    PhotoStyle style = PhotoStyle::natural;
    double strength = 1.0;
    AutoTone correction;
    std::optional<double> warmth;
    double tint = 0;
    std::vector<AutoAdjust::MixItem> mixer;
    Adjustments start;
    // The photo's own recipe when planned (its stored one, neutral without):
    // the person's hand work in it outlives every later step. `start` drops
    // it when an earlier expert result is redone from its framing.
    Adjustments current;
    QStringList notes;
};

namespace Expert {

inline constexpr double momentGap = 120;  // seconds

// The scene class from the unedited photo's statistics, its capture
// information and its neutral warmth (negative: the light is warm).
SceneKind scene(const ImageStats& stats, const PhotoInfo& info, double warmth);

// The photos split into moments (capture order; same camera; each shot at
// most `gap` seconds after the previous one; at most 24 shots).
std::vector<std::vector<std::filesystem::path>> moments(const std::vector<std::filesystem::path>& urls, double gap);

// Brings the plans of one moment into line (exposure, look warmth, style).
void harmonize(std::vector<ExpertPlan>& plans);

// The plan of one opened, analysed photo: the scene and its look (or the
// fixed style at full strength), the automatic correction, the starting
// recipe (`saved`: the photo's stored recipe, if any, also kept as `current`)
// and the first notes.
ExpertPlan plan(const ImageSource& src, const PhotoAnalysis& analysis, const std::optional<Adjustments>& saved,
                const std::optional<PhotoStyle>& fixedStyle);

// The finished, reviewed recipe of a plan. `sample`, when given, receives
// the review's last measure (of the finished recipe when the review ended
// without a fix), for the self-check that follows.
Adjustments finish(const ExpertPlan& plan, ImageSource& src, Pipeline& pipeline, const imaging::Context& context,
                   const ExpertOptions& options, std::optional<QualityGate::Sample>* sample = nullptr);

// At most three passes of measure-and-nudge against the unedited photo's
// statistics; appends at most one note. `last`, when given, receives the
// last pass's measure.
Adjustments review(Adjustments recipe, const ImageStats& original, const std::vector<FaceInfo>& faces,
                   ImageSource& src, Pipeline& pipeline, const imaging::Context& context, QStringList& notes,
                   std::optional<QualityGate::Sample>* last = nullptr);

}  // namespace Expert

}  // namespace qf
