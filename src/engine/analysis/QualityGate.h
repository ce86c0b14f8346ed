#pragma once
// The self-check every automatic edit passes: the edit and the recipe it
// started from (the reference) are rendered small and measured, each
// difference that looks like damage is named as a problem, each problem gets
// one bounded corrective step, and the edit is given up for the reference
// when two or more problems remain. Stateless apart from constant tables.
#include <QRectF>
#include <QString>

#include <optional>
#include <set>
#include <vector>

#include "engine/analysis/AnalysisTypes.h"
#include "engine/source/PixelBuffer.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"

namespace qf {

class ImageSource;
class Pipeline;

namespace QualityGate {

enum class Problem { blown, crushed, flat, cast, skinRed, faceDark, faceHot, oversaturated };

// Declaration order.
const std::vector<Problem>& allProblems();
// The Vietnamese text, which is also the localisation key of the label.
const char* rawValue(Problem problem);
// Exactly the eight texts; nothing for any other.
std::optional<Problem> problemFromRaw(const QString& text);
QString label(Problem problem);
// {blown, crushed, faceDark, faceHot}.
const std::set<Problem>& technical();

struct Measure {
    ImageStats stats;
    std::optional<double> faceLuma;
    std::optional<double> faceHue;  // −180..180
    std::optional<double> faceSaturation;
};

// One measure's render of a photo: the recipe as rendered (measuredRecipe),
// its read-back and statistics. Whoever has just measured a recipe hands it
// on, and a later measure of the same recipe on the same photo takes it
// instead of rendering again.
struct Sample {
    Adjustments recipe;
    PixelBuffer buffer;
    ImageStats stats;
};

// The recipe a measure renders: without geometry, and without the note,
// which changes no pixel.
Adjustments measuredRecipe(const Adjustments& recipe);

// The recipe rendered without its geometry on the photo's preview base and
// measured at most 480 px on the long side. Nothing when the photo gives no
// base or the read-back fails. Renders on the calling thread, unless `known`
// (of the same photo) is a sample of this recipe.
std::optional<Measure> measure(const Adjustments& recipe, ImageSource& src, const std::vector<QRectF>& faces,
                               Pipeline& pipeline, const imaging::Context& context, const Sample* known = nullptr);

// The face fields of a measure from face patches (medians; hues above 180
// lowered by 360); absent without patches.
void setFaceFields(Measure& measure, const std::vector<FaceInfo>& patches);

// In the order blown, crushed, flat, cast, oversaturated, faceDark, faceHot, skinRed.
std::vector<Problem> problems(const Measure& m, const Measure& reference);

// One bounded corrective step per listed problem, in list order. Of the
// photo only its RAW flag and as-shot white balance are used.
Adjustments fix(const Adjustments& recipe, const std::vector<Problem>& list, const Measure& measure, bool isRAW,
                double asShotTemperature, double asShotTint);

struct Result {
    Adjustments adjustments;
    std::vector<Problem> problemsFound;
    std::vector<Problem> problemsLeft;
    bool revertedToReference = false;
    // False when the reference or the first measure of the edit could not be
    // taken: nothing was checked.
    bool checked = true;

    // One localised line starting "Tự kiểm: ".
    QString summary() const;
};

// The loop: at most five measures of the edit and four fixes; two or more
// problems left revert to the reference. Faces narrower than 0.015 of the
// frame are ignored. `known`: a sample of the photo that a measure of the
// same recipe takes instead of rendering (typically the edit's own, from the
// review that made it).
Result check(const Adjustments& edit, const Adjustments& reference, ImageSource& src,
             const std::vector<QRectF>& faces, Pipeline& pipeline, const imaging::Context& context,
             const Sample* known = nullptr);

}  // namespace QualityGate

}  // namespace qf
