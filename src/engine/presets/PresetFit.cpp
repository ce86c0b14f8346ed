/*
 * Puts a preset's look on one photo, then measures the result for damage and repairs it in a
 * bounded loop. fit() drives the steps: fitted() layers the photo's framing, its automatic tone
 * and the preset's groups in a fixed order where later writes win, selfCheck() alternates
 * measuring and fixing, and note() words the outcome. The recipe passes between them by value, and
 * the pipeline is reached only through the measure callback.
 */
#include "engine/presets/PresetFit.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "engine/analysis/KelvinRule.h"
#include "engine/source/ImageSource.h"

namespace qf::PresetFit {

namespace {

using QualityGate::Problem;

// Zero is the neutral amount for the values passed here, so a failed measurement means no change
// instead of spreading NaN.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

bool contains(const std::vector<Problem>& list, Problem p) { return std::find(list.begin(), list.end(), p) != list.end(); }

QString labels(const std::vector<Problem>& list) {
    QStringList out;
    for (Problem p : list) out << QualityGate::label(p);
    return out.join(QStringLiteral(", "));
}

// White balance from the photo itself: its neutral balance (or its camera
// look's correction), with a dead zone and damping so a near-neutral photo
// keeps its as-shot balance.
void whiteBalanceFromPhoto(Adjustments& out, const AutoAdjust::Photo& photo, const PhotoAnalysis& analysis) {
    const double w = finiteOr0(analysis.neutralWarmth(photo.isRAW, photo.asShotTemperature));
    const double t = finiteOr0(analysis.neutralTintShift(photo.isRAW, photo.asShotTint));
    // The dead zone is subtracted before halving, so the shift grows from zero at its edge: w =
    // 100 gives 30, w = -60 gives -10, w = 35 gives 0.
    const double wd = (w < 0 ? -1.0 : 1.0) * std::max(std::abs(w) - 40, 0.0) * 0.5;
    // Tint jumps at its threshold instead: 12 gives 0, 13 gives 5.2.
    const double td = std::abs(t) > 12 ? 0.4 * t : 0.0;
    if (photo.isRAW) {
        // RAW balance is an absolute temperature, so the shift is made in mireds around the
        // as-shot value. With no positive as-shot value, or a shift below 1, the field stays
        // unset.
        if (std::abs(wd) >= 1 && photo.asShotTemperature > 0)
            out.rawTemperature = KelvinRule::fromMired(KelvinRule::mired(photo.asShotTemperature) - wd);
        if (std::abs(td) >= 1) {
            const double v = td + photo.asShotTint;
            if (std::isfinite(v)) out.rawTint = std::clamp(std::round(v), -150.0, 150.0);
        }
    } else {
        out.temperature = std::clamp(std::round(wd), -100.0, 100.0);
        out.tint = std::clamp(std::round(td), -100.0, 100.0);
    }
}

}  // namespace

bool storable(const Adjustments& recipe) {
    // Serialising is the test itself, because toJson() throws on a non-finite number; other
    // exceptions reach the caller.
    try {
        (void)recipe.toJson();
        return true;
    } catch (const json::NonFiniteNumber&) {
        return false;
    }
}

Adjustments fitted(const UserPreset& preset, const AutoAdjust::Photo& photo, const PhotoAnalysis& analysis,
                   const Adjustments& start) {
    const Adjustments& p = preset.adjustments;
    const bool imported = preset.importedFrom.has_value();
    const SettingsGroups groups = preset.groupSet();
    const auto has = [&](SettingsGroup g) { return groups.count(g) > 0; };

    // Begin with a default recipe and copy over what belongs to the photo, so other edits in start
    // do not leak into the fit.
    Adjustments out;
    out.quarterTurns = start.quarterTurns;
    out.flipHorizontal = start.flipHorizontal;
    out.perspectiveVertical = start.perspectiveVertical;
    out.perspectiveHorizontal = start.perspectiveHorizontal;
    out.rotation = start.rotation;
    out.crop = start.crop;
    out.cropAspect = start.cropAspect;
    out.sharpening = start.sharpening;
    out.noiseReduction = start.noiseReduction;
    out.backdrop = start.backdrop;

    whiteBalanceFromPhoto(out, photo, analysis);

    const AutoTone& a = analysis.autoTone;
    out.exposure = finiteOr0(a.exposure);
    out.contrast = finiteOr0(a.contrast);
    out.highlights = finiteOr0(a.highlights);
    out.shadows = finiteOr0(a.shadows);
    out.whites = finiteOr0(a.whites);
    out.blacks = finiteOr0(a.blacks);
    out.saturation = finiteOr0(a.saturation);
    out.clarity = finiteOr0(a.clarity);
    out.dehaze = finiteOr0(a.dehaze);
    if (finiteOr0(a.peopleExposure) != 0) out.people.exposure = a.peopleExposure;
    // Automatic vibrance may fall to -100 but rise only to 40: 63.4 rounds to 63, then ends at 40.
    out.vibrance = std::min(std::clamp(std::round(finiteOr0(a.vibrance)), -100.0, 100.0), 40.0);
    out.style.reset();
    out.styleStrength = 100;

    out.layers = start.layers;
    out.heals = start.heals;
    out.skinEven = start.skinEven;
    out.retouch = start.retouch;

    // Groups the preset lacks keep the automatic values set above, so these overrides must come
    // after them.
    if (has(SettingsGroup::presence)) {
        out.texture = p.texture;
        out.clarity = p.clarity;
        out.dehaze = p.dehaze;
        out.vibrance = p.vibrance;
        out.saturation = p.saturation;
    }
    if (has(SettingsGroup::curve)) out.curves = p.curves;
    if (has(SettingsGroup::color)) out = out.taking({SettingsGroup::color}, p);
    if (has(SettingsGroup::effects)) out = out.taking({SettingsGroup::effects}, p);
    if (has(SettingsGroup::local) && !imported) {
        out.people = p.people;
        out.background = p.background;
    }
    if (has(SettingsGroup::light)) {
        out.contrast = p.contrast;
        out.whites = p.whites;
        out.blacks = p.blacks;
        // Highlights and shadows add to the automatic amount, while contrast, whites and blacks
        // replace it. Automatic -30 with a preset's -80 is held at -100.
        out.highlights = std::clamp(out.highlights + p.highlights, -100.0, 100.0);
        out.shadows = std::clamp(out.shadows + p.shadows, -100.0, 100.0);
        // An imported exposure moves the automatic one by at most 0.5, in steps of 0.05: 0.62 with
        // a preset's 1.2 gives 1.12, times 20 is 22.4, rounded 22, so 1.10.
        if (imported) out.exposure = std::round((out.exposure + std::clamp(p.exposure, -0.5, 0.5)) * 20) / 20;
    }
    if (has(SettingsGroup::whiteBalance) && imported) {
        AutoAdjust::addWarmth(out, std::clamp(p.temperature, -40.0, 40.0), photo);
        if (photo.isRAW) {
            // A zero tint must not write rawTint, or an unset field would become a fixed copy of
            // the as-shot value.
            if (p.tint != 0) {
                const double v = p.tint * 0.5 + out.rawTint.value_or(photo.asShotTint);
                if (std::isfinite(v)) out.rawTint = std::clamp(std::round(v), -150.0, 150.0);
            }
        } else {
            out.tint = std::clamp(std::round(out.tint + p.tint), -100.0, 100.0);
        }
    }
    return out;
}

Checked selfCheck(const Adjustments& recipe, const Adjustments& reference, const Measurer& measure,
                  const Fixer& fix) {
    Checked result{recipe, {}, {}};
    const std::optional<QualityGate::Measure> ref = measure(reference);
    if (!ref) return result;
    std::optional<QualityGate::Measure> m = measure(result.recipe);
    if (!m) return result;
    // Each pass judges the current recipe before deciding to fix it, so the result of the fourth
    // fix is still judged. A problem first seen in that last pass appears in left but not in
    // found.
    for (int fixes = 0;; ++fixes) {
        std::vector<Problem> left;
        for (Problem p : QualityGate::problems(*m, *ref))
            if (QualityGate::technical().count(p)) left.push_back(p);
        result.left = left;
        if (left.empty() || fixes == 4) break;
        for (Problem p : left)
            if (!contains(result.found, p)) result.found.push_back(p);
        const Adjustments fixed = fix(result.recipe, left, *m);
        if (!storable(fixed)) break;
        result.recipe = fixed;
        m = measure(result.recipe);
        if (!m) break;
    }
    return result;
}

QString note(const QString& presetName, const Adjustments& recipe, bool isRAW, const std::vector<Problem>& found,
             const std::vector<Problem>& left) {
    QStringList pieces;
    pieces << fill(qfTr("preset “%@”"), {presetName});
    if (std::abs(recipe.exposure) >= 0.1) {
        const QString signedEV = (recipe.exposure < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                 formatDecimal(std::abs(recipe.exposure), 2);
        pieces << fill(qfTr("phơi sáng riêng %+.2f EV"), {signedEV});
    }
    if (isRAW ? recipe.rawTemperature.has_value() : recipe.temperature != 0) pieces << qfTr("cân bằng trắng theo ảnh");
    if (!found.empty()) pieces << qfTr("tự kiểm đã sửa: ") + labels(found);
    if (!left.empty()) pieces << qfTr("còn: ") + labels(left);
    return pieces.join(QStringLiteral("; ")) + u'.';
}

Fit fit(const UserPreset& preset, ImageSource& src, const PhotoAnalysis& analysis, const Adjustments& start,
        Pipeline& pipeline, const imaging::Context& context) {
    const AutoAdjust::Photo photo = AutoAdjust::Photo::of(src);
    std::vector<QRectF> faces;
    for (const FaceInfo& face : analysis.stats.faces)
        if (face.rect.width() > 0.015) faces.push_back(face.rect);
    // The reference takes the same geometry as the fit, so both measures see the same framing.
    const Adjustments reference = Adjustments::neutral().taking({SettingsGroup::geometry}, start);
    const Checked checked = selfCheck(
        fitted(preset, photo, analysis, start), reference,
        [&](const Adjustments& r) { return QualityGate::measure(r, src, faces, pipeline, context); },
        [&](const Adjustments& r, const std::vector<Problem>& list, const QualityGate::Measure& m) {
            return QualityGate::fix(r, list, m, photo.isRAW, photo.asShotTemperature, photo.asShotTint);
        });
    // The note is worded from the checked recipe, so its exposure includes what the fixes changed.
    Fit out{checked.recipe, note(preset.name, checked.recipe, photo.isRAW, checked.found, checked.left), checked.left};
    out.recipe.expertNote = out.note;
    return out;
}

}  // namespace qf::PresetFit
