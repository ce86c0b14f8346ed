/*
 * Turns the measured difference between a photo and a model photo into small recipe changes, as a
 * closed loop. tune() measures the current recipe, gaps() turns the two measures into an exposure
 * gap and a warmth gap, and the steps taken change the recipe that the next round measures.
 * matchPhoto() feeds that loop with real renders, words the outcome through matchNote() and passes
 * the tuned recipe to QualityGate::check(), whose adjustments, not the tuned ones, are returned.
 */
#include "engine/presets/MatchLook.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "engine/ai/AgentDeskKelvin.h"
#include "engine/presets/PresetFit.h"
#include "engine/source/ImageSource.h"

namespace qf::MatchLook {

namespace {

constexpr int maxRounds = 4;
constexpr double exposureMatched = 0.06;
// A round closes 85% of the exposure gap: a gap of 0.5 gives a step of 0.425. With the gap held
// within ±1, four rounds change exposure by at most 3.4 before rounding.
constexpr double exposureShare = 0.85;
constexpr double warmthMatched = 0.04;
constexpr double kelvinPerStep = 250;
constexpr double sliderPerStep = 8;

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// A gap of 0.1 gives w = 0.4, which asks for 100 K more on a RAW, or 3.2 more slider points
// otherwise. The cap of 1.5 is reached at a gap of 0.375 and limits one round to 375 K or 12
// points.
void warmthStep(Tuned& t, double gap, bool isRAW, double asShotTemperature) {
    const double w = std::clamp(4 * gap, -1.5, 1.5);
    if (isRAW) {
        const double current = t.recipe.rawTemperature.value_or(asShotTemperature);
        const double k = agentDeskKelvin(current + kelvinPerStep * w, current, asShotTemperature);
        // An as-shot temperature that is not known gives no temperature to store.
        if (!std::isfinite(k)) return;
        t.recipe.rawTemperature = k;
    } else {
        t.recipe.temperature = std::clamp(t.recipe.temperature + sliderPerStep * w, -100.0, 100.0);
    }
    // The early return above skips this sum, so a temperature that was not stored adds nothing to
    // the note.
    t.warmthSteps += w;
}

}  // namespace

double warmth(const QualityGate::Measure& m) {
    return std::log2(std::max(m.stats.castR, 0.01) / std::max(m.stats.castB, 0.01));
}

Gaps gaps(const QualityGate::Measure& model, const QualityGate::Measure& photo) {
    const bool faces = model.faceLuma && photo.faceLuma;
    const double mt = faces ? *model.faceLuma : (model.stats.p50 + model.stats.p95) / 2;
    const double pt = faces ? *photo.faceLuma : (photo.stats.p50 + photo.stats.p95) / 2;
    // A measure that is not a number asks for no step.
    Gaps g;
    // The 0.01 keeps a black tone from dividing by zero. Tones of 0.5 and 0.4 give 2.2 × log2(0.51
    // / 0.41), about 0.69. finiteOr0 sits inside the clamp, so an infinite result becomes 0 and
    // not a full step.
    g.exposure = std::clamp(finiteOr0(2.2 * std::log2((mt + 0.01) / (pt + 0.01))), -1.0, 1.0);
    g.warmth = finiteOr0(warmth(model) - warmth(photo));
    return g;
}

Tuned tune(const Adjustments& working, const QualityGate::Measure& model, bool isRAW, double asShotTemperature,
           const Measurer& measure) {
    Tuned t{working, 0, 0};
    for (int round = 0; round < maxRounds; ++round) {
        const std::optional<QualityGate::Measure> m = measure(t.recipe);
        if (!m) break;
        const Gaps g = gaps(model, *m);
        const bool warmthOff = std::abs(g.warmth) > warmthMatched;
        if (std::abs(g.exposure) <= exposureMatched) {
            if (!warmthOff) break;
            warmthStep(t, g.warmth, isRAW, asShotTemperature);
            continue;
        }
        const double step = exposureShare * g.exposure;
        // Exposure is kept on a 0.05 grid: 0.37 becomes 0.35. The smallest step taken here is just
        // over 0.051, so a value already on the grid still moves by one notch.
        t.recipe.exposure = std::round((t.recipe.exposure + step) * 20) / 20;
        t.exposureChange += step;
        if (warmthOff) warmthStep(t, g.warmth, isRAW, asShotTemperature);
    }
    return t;
}

QString matchNote(const Tuned& tuned) {
    QStringList parts;
    if (std::abs(tuned.exposureChange) >= 0.1) {
        const QString signedEV = (tuned.exposureChange < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                 formatDecimal(std::abs(tuned.exposureChange), 2);
        parts << fill(qfTr("phơi sáng %+.2f EV"), {signedEV});
    }
    if (std::abs(tuned.warmthSteps) >= 0.3)
        parts << (tuned.warmthSteps > 0 ? qfTr("ấm hơn để khớp màu trắng") : qfTr("mát hơn để khớp màu trắng"));
    return parts.isEmpty() ? qfTr("khớp sẵn") : parts.join(QStringLiteral(", "));
}

std::vector<QRectF> faceBoxes(const ImageStats& stats) {
    std::vector<QRectF> out;
    for (const FaceInfo& face : stats.faces)
        if (face.rect.width() > 0.015) out.push_back(face.rect);
    return out;
}

std::optional<Matched> matchPhoto(const Adjustments& model, const QualityGate::Measure& modelMeasure,
                                  const QString& modelName, const Adjustments& stored, ImageSource& src,
                                  const std::vector<QRectF>& faces, Pipeline& pipeline,
                                  const imaging::Context& context) {
    const Adjustments working = stored.taking(usualSettingsGroups(), model);
    const Tuned tuned = tune(working, modelMeasure, src.isRAW(), src.asShotTemperature(), [&](const Adjustments& r) {
        return QualityGate::measure(r, src, faces, pipeline, context);
    });
    const QString note = matchNote(tuned);
    // The reference keeps the photo's own geometry, so the check compares the same framing with
    // and without the look.
    const Adjustments reference = Adjustments::neutral().taking({SettingsGroup::geometry}, stored);
    const QualityGate::Result checked = QualityGate::check(tuned.recipe, reference, src, faces, pipeline, context);

    Matched out{checked.adjustments, note};
    out.recipe.expertNote = fill(qfTr("Khớp theo %@: %@. %@"), {modelName, note, checked.summary()});
    if (!checked.problemsFound.empty()) {
        QStringList labels;
        for (QualityGate::Problem p : checked.problemsFound) labels << QualityGate::label(p);
        out.logText += qfTr("; tự kiểm đã sửa: ") + labels.join(QStringLiteral(", "));
    }
    if (!PresetFit::storable(out.recipe)) return std::nullopt;
    return out;
}

}  // namespace qf::MatchLook
