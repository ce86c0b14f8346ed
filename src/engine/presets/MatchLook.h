#pragma once
// Matching one photo to a model photo: it takes the model's look, then its
// exposure and white balance are tuned in a few measured rounds until its
// render is about as bright and as warm as the model's render, and the result
// passes the self-check against the photo's unedited render.
//
// Stateless. matchPhoto() renders, so it runs on a worker; the measures and
// the rounds are public for tests.
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "engine/analysis/QualityGate.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"

namespace qf {

class ImageSource;
class Pipeline;

namespace MatchLook {

// log2 of the red over the blue of the estimated neutral (each at least 0.01).
double warmth(const QualityGate::Measure& m);

// 2.2 × log2 of the model's tone over the photo's (faces when both have
// one, else the mean of p50 and p95), within −1..1; and the warmth gap.
struct Gaps {
    double exposure = 0;
    double warmth = 0;
};
Gaps gaps(const QualityGate::Measure& model, const QualityGate::Measure& photo);

// What the rounds did, and the recipe they left.
struct Tuned {
    Adjustments recipe;
    double exposureChange = 0;  // sum of the exposure steps, before rounding
    double warmthSteps = 0;     // sum of the warmth steps
};
// At most four measured rounds of exposure and warmth steps toward the model.
// Nothing measured ends the rounds with the recipe as it stands.
using Measurer = std::function<std::optional<QualityGate::Measure>(const Adjustments&)>;
Tuned tune(const Adjustments& working, const QualityGate::Measure& model, bool isRAW, double asShotTemperature,
           const Measurer& measure);

// "phơi sáng +0,42 EV, ấm hơn để khớp màu trắng", or "khớp sẵn".
QString matchNote(const Tuned& tuned);

// The faces an analysis found that are wide enough to measure (> 0.015).
std::vector<QRectF> faceBoxes(const ImageStats& stats);

struct Matched {
    Adjustments recipe;  // with its note; the unedited photo when the self-check rejected the match
    QString logText;     // "phơi sáng …; tự kiểm đã sửa: …"
};
// One photo matched to the model: `stored` is the photo's recipe (its
// geometry stays), `model` the model's recipe and `modelMeasure` its
// measure. Nothing when a step produced a number that cannot be stored.
std::optional<Matched> matchPhoto(const Adjustments& model, const QualityGate::Measure& modelMeasure,
                                  const QString& modelName, const Adjustments& stored, ImageSource& src,
                                  const std::vector<QRectF>& faces, Pipeline& pipeline,
                                  const imaging::Context& context);

}  // namespace MatchLook

}  // namespace qf
