/*
 * Compares an edited recipe with its reference by rendering both small, and repairs the edit until
 * it no longer measures worse. The work runs through check: it measures the reference once, then
 * repeats measure, problems and fix on the edit, each fix building on the previous one. The limits
 * in problems are relative to the reference, so faults the photo already had are largely
 * tolerated. The outcome travels in Result, which summary turns into one line of text. The text
 * table, the enum and the label switch describe the same problems and have to change together.
 */
#include "engine/analysis/QualityGate.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "core/Localization.h"
#include "engine/ai/AgentDeskKelvin.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "engine/source/PixelBuffer.h"

namespace qf::QualityGate {

namespace {

// Indexed by the numeric value of Problem, in both directions (rawValue and problemFromRaw), so
// the order here must match the enum's declaration order.
constexpr std::array<const char*, 8> raws{"cháy sáng", "tối bí",   "bệt, mất tương phản", "ám màu",
                                           "da mặt đỏ", "mặt tối", "mặt quá sáng",        "màu quá rực"};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double imbalance(const Measure& m) {
    return std::abs(std::log2(std::max(m.stats.castR, 0.01) / std::max(m.stats.castB, 0.01)));
}

bool contains(const std::vector<Problem>& list, Problem p) { return std::find(list.begin(), list.end(), p) != list.end(); }

}  // namespace

const std::vector<Problem>& allProblems() {
    static const std::vector<Problem> all{Problem::blown,   Problem::crushed,  Problem::flat,    Problem::cast,
                                          Problem::skinRed, Problem::faceDark, Problem::faceHot, Problem::oversaturated};
    return all;
}

const char* rawValue(Problem problem) { return raws[std::size_t(problem)]; }

std::optional<Problem> problemFromRaw(const QString& text) {
    for (std::size_t i = 0; i < raws.size(); ++i)
        if (text == QString::fromUtf8(raws[i])) return Problem(i);
    return std::nullopt;
}

QString label(Problem problem) {
    // Literal keys, so the translation table finds every one.
    switch (problem) {
        case Problem::blown: return qfTr("cháy sáng");
        case Problem::crushed: return qfTr("tối bí");
        case Problem::flat: return qfTr("bệt, mất tương phản");
        case Problem::cast: return qfTr("ám màu");
        case Problem::skinRed: return qfTr("da mặt đỏ");
        case Problem::faceDark: return qfTr("mặt tối");
        case Problem::faceHot: return qfTr("mặt quá sáng");
        case Problem::oversaturated: return qfTr("màu quá rực");
    }
    return {};
}

const std::set<Problem>& technical() {
    static const std::set<Problem> set{Problem::blown, Problem::crushed, Problem::faceDark, Problem::faceHot};
    return set;
}

void setFaceFields(Measure& measure, const std::vector<FaceInfo>& patches) {
    // Cleared first, so a measure that is filled again without patches keeps no face values from
    // before.
    measure.faceLuma.reset(), measure.faceHue.reset(), measure.faceSaturation.reset();
    if (patches.empty()) return;
    std::vector<double> lumas, hues, sats;
    for (const FaceInfo& f : patches) {
        lumas.push_back(f.luma);
        // Brings hues on both sides of red next to each other before the median: 350, 10 and 20
        // become -10, 10 and 20 with median 10, where the raw values would give 20.
        hues.push_back(f.hue > 180 ? f.hue - 360 : f.hue);
        sats.push_back(f.saturation);
    }
    measure.faceLuma = median(lumas);
    measure.faceHue = median(hues);
    measure.faceSaturation = median(sats);
}

// Also the form in which recipes are compared with a Sample, so two recipes that differ only in
// geometry or note count as the same render.
Adjustments measuredRecipe(const Adjustments& recipe) {
    Adjustments flat = recipe.withoutGeometry();
    flat.expertNote.reset();
    return flat;
}

std::optional<Measure> measure(const Adjustments& recipe, ImageSource& src, const std::vector<QRectF>& faces,
                               Pipeline& pipeline, const imaging::Context& context, const Sample* known) {
    const Adjustments flat = measuredRecipe(recipe);
    Measure m;
    // The statistics are taken over as they are, but the faces are read again from the sample's
    // buffer, because the face list belongs to this call.
    if (known && known->recipe == flat) {
        m.stats = known->stats;
        setFaceFields(m, ImageAnalyzer::faceInfo(faces, known->buffer));
        return m;
    }
    const imaging::Image base = src.previewBase(recipe);
    if (!base) return std::nullopt;
    const imaging::Image rendered = pipeline.apply(flat, base, src.isRAW(), src.cameraLUT(), true,
                                                   src.maskIfNeeded(flat, base), src.facesIfNeeded(flat, base));
    const std::optional<PixelBuffer> buffer = PixelBuffer::make(rendered, context, 480);
    if (!buffer) return std::nullopt;
    m.stats = ImageAnalyzer::stats(*buffer);
    setFaceFields(m, ImageAnalyzer::faceInfo(faces, *buffer));
    return m;
}

std::vector<Problem> problems(const Measure& m, const Measure& r) {
    std::vector<Problem> out;
    const ImageStats &a = m.stats, &b = r.stats;
    // The looser of two limits applies: the added 0.02 below a reference share of 0.05, the factor
    // above it. A reference of 0.01 allows 0.03, one of 0.10 allows 0.14.
    if (a.clippedHighlights > std::max(b.clippedHighlights * 1.4, b.clippedHighlights + 0.02))
        out.push_back(Problem::blown);
    if (a.clippedShadows > b.clippedShadows + 0.03) out.push_back(Problem::crushed);
    // Compares the spread between the 5th and 95th percentile: a reference spread of 0.80
    // tolerates an edit down to 0.72.
    if ((a.p95 - a.p5) < (b.p95 - b.p5) - 0.08) out.push_back(Problem::flat);
    const double cm = imbalance(m), cr = imbalance(r);
    // A nearly neutral reference gets a fixed limit of 0.2, a tinted one its own imbalance plus
    // 0.08. The two meet at 0.12, so the limit does not jump there; a reference of 0.3 allows
    // 0.38.
    if (cr <= 0.12 ? cm > 0.2 : cm > cr + 0.08) out.push_back(Problem::cast);
    if (a.meanSaturation > std::max(b.meanSaturation * 1.45, b.meanSaturation + 0.12))
        out.push_back(Problem::oversaturated);
    if (m.faceLuma && r.faceLuma) {
        // Both conditions must hold: the face is dark in itself and clearly darker than in the
        // reference. A face at 0.30 that the edit leaves at 0.28 is not reported.
        if (*m.faceLuma < 0.42 && *m.faceLuma < *r.faceLuma - 0.05) out.push_back(Problem::faceDark);
        if (*m.faceLuma > 0.82 && *m.faceLuma > *r.faceLuma + 0.05) out.push_back(Problem::faceHot);
    }
    // Either sign is enough: the hue fell by more than 5 degrees, or the saturation passed its
    // limit, which for a reference of 0.30 is 0.42.
    if (m.faceHue && r.faceHue && m.faceSaturation && r.faceSaturation &&
        (*m.faceHue < *r.faceHue - 5 || *m.faceSaturation > *r.faceSaturation * 1.3 + 0.03))
        out.push_back(Problem::skinRed);
    return out;
}

Adjustments fix(const Adjustments& recipe, const std::vector<Problem>& list, const Measure& measure, bool isRAW,
                double asShotTemperature, double asShotTint) {
    Adjustments a = recipe;
    std::vector<Problem> done;
    for (Problem p : list) {
        // A problem listed twice still gets a single step.
        if (contains(done, p)) continue;
        done.push_back(p);
        switch (p) {
            case Problem::blown:
                // Rounded to steps of 0.05: 0.33 becomes 0.23 and then 0.25.
                a.exposure = std::round((a.exposure - 0.1) * 20) / 20;
                a.whites = std::max(a.whites - 8, -60.0);
                a.highlights = std::max(a.highlights - 10, -80.0);
                if (a.people.exposure > 0.2) a.people.exposure -= 0.1;
                break;
            case Problem::crushed:
                a.blacks = std::min(a.blacks + 8, 40.0);
                a.shadows = std::min(a.shadows + 8, 60.0);
                break;
            case Problem::flat:
                a.contrast = std::min(a.contrast + 8, 60.0);
                a.blacks = std::max(a.blacks - 4, -40.0);
                // Sees the value left by earlier steps of the same pass: with highlights at -25,
                // blown lowers them to -35 and this step brings them back to -25.
                if (a.highlights < -30) a.highlights += 10;
                if (a.shadows > 30) a.shadows -= 10;
                break;
            case Problem::cast: {
                // Same ratio as imbalance but with its sign kept, since the direction decides
                // whether to cool or to warm.
                const double d =
                    std::log2(std::max(measure.stats.castR, 0.01) / std::max(measure.stats.castB, 0.01));
                const bool red = d > 0;
                if (!isRAW) {
                    a.temperature = std::clamp(a.temperature + (red ? -4 : 4), -100.0, 100.0);
                } else {
                    // A RAW recipe without a temperature of its own starts from the as-shot value,
                    // so the step is relative to what the photo was taken with.
                    const double t = a.rawTemperature.value_or(asShotTemperature);
                    a.rawTemperature = agentDeskKelvin(red ? t - 125 : t + 125, t, asShotTemperature);
                }
                break;
            }
            case Problem::skinRed:
                if (!isRAW) {
                    if (a.tint > 0) a.tint = std::round(a.tint * 0.5);
                } else if (a.rawTint) {
                    // Halfway back to the as-shot tint: 20 with an as-shot 10 becomes 15. A recipe
                    // without its own tint already follows the photo and is left alone.
                    a.rawTint = std::round((*a.rawTint + asShotTint) * 0.5);
                }
                a.people.saturation = std::max(a.people.saturation - 10, -40.0);
                // A recipe read from an old file may lack the mixer bands: then
                // there is no red band to lower.
                if (!a.mixSaturation.isEmpty()) a.mixSaturation[0] = std::max(a.mixSaturation[0] - 6, -40.0);
                a.skinEven = std::max(a.skinEven, 40.0);
                break;
            case Problem::faceDark: a.people.exposure = std::min(a.people.exposure + 0.15, 0.7); break;
            case Problem::faceHot: a.people.exposure = std::max(a.people.exposure - 0.15, -1.0); break;
            case Problem::oversaturated:
                // No floor here; within check at most four fixes run, which limits the total to 40
                // and 20.
                a.vibrance -= 10;
                a.saturation -= 5;
                break;
        }
    }
    return a;
}

QString Result::summary() const {
    if (revertedToReference) {
        QStringList labels;
        for (Problem p : problemsLeft) labels << label(p);
        return fill(qfTr("Tự kiểm: bản chỉnh không đạt (%@), giữ ảnh gốc."), {labels.join(QStringLiteral(", "))});
    }
    if (!checked) return qfTr("Tự kiểm: không đo được ảnh nên chưa kiểm tra.");
    QStringList items;
    for (Problem p : allProblems()) {
        const bool left = contains(problemsLeft, p), found = contains(problemsFound, p);
        // A hot face is only mentioned once it was seen; one still there is
        // always shown.
        if (p == Problem::faceHot && !found && !left) continue;
        // Left is tested before found, because a problem that was seen and never cured is in both
        // lists.
        if (left)
            items << QStringLiteral("✗ ") + label(p);
        else if (found)
            items << QStringLiteral("✓ ") + label(p) + qfTr(" (đã sửa)");
        else
            items << qfTr("✓ không ") + label(p);
    }
    return qfTr("Tự kiểm: ") + items.join(QStringLiteral(", ")) + QStringLiteral(".");
}

Result check(const Adjustments& editIn, const Adjustments& reference, ImageSource& src,
             const std::vector<QRectF>& facesIn, Pipeline& pipeline, const imaging::Context& context,
             const Sample* known) {
    std::vector<QRectF> faces;
    for (const QRectF& f : facesIn)
        if (f.width() > 0.015) faces.push_back(f);
    Result result;
    result.adjustments = editIn;
    // The reference and the first measure of the edit are independent: on a
    // photo whose base is the same for both they render side by side. A RAW
    // photo develops a base for each one's RAW settings and keeps only the
    // last, so there the edit is measured after the reference, as the loop
    // measures it next. A known sample of the edit renders nothing.
    std::optional<Measure> ref, first;
    const bool edited = known && known->recipe == measuredRecipe(editIn);
    if (edited) {
        first = measure(editIn, src, faces, pipeline, context, known);
        ref = measure(reference, src, faces, pipeline, context, known);
    } else if (src.isRAW()) {
        ref = measure(reference, src, faces, pipeline, context, known);
    } else {
        // The edit renders on a second thread while this one renders the reference, so src,
        // pipeline and context are used by both at once. The lambda borrows locals by reference;
        // get below waits for it before they are used further.
        auto edit = std::async(std::launch::async, [&] { return measure(editIn, src, faces, pipeline, context); });
        ref = measure(reference, src, faces, pipeline, context, known);
        first = edit.get();
    }
    // Without a reference there is nothing to compare with: the edit is returned unchanged and
    // marked unchecked.
    if (!ref) {
        result.checked = false;
        return result;
    }
    Adjustments edit = editIn;
    std::vector<Problem> found, left;
    int measures = 0;
    while (true) {
        // The measure taken above serves the first round only; later rounds measure the edit as
        // fixed.
        const std::optional<Measure> m = measures == 0 && (edited || !src.isRAW())
                                             ? std::move(first)
                                             : measure(edit, src, faces, pipeline, context, known);
        ++measures;
        if (!m) {
            // Only a failed first measure counts as unchecked. If a later one fails, the problems
            // of the previous round stand and decide the outcome below.
            if (measures == 1) result.checked = false;
            break;
        }
        const std::vector<Problem> list = problems(*m, *ref);
        left = list;
        // Leaving before the fix means the edit kept is the one just measured, and left describes
        // it. A problem first seen in the fifth measure is therefore in left but not in found.
        if (list.empty() || measures == 5) break;
        for (Problem p : list)
            if (!contains(found, p)) found.push_back(p);
        edit = fix(edit, list, *m, src.isRAW(), src.asShotTemperature(), src.asShotTint());
    }
    result.problemsFound = found;
    result.problemsLeft = left;
    // One remaining problem is accepted and the repaired edit kept; from two on the whole
    // reference replaces it, and the fixes are dropped.
    if (left.size() >= 2) {
        result.adjustments = reference;
        result.revertedToReference = true;
    } else {
        result.adjustments = edit;
    }
    return result;
}

}  // namespace qf::QualityGate
