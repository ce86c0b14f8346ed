/*
 * Turns a photo's measurements into a finished edit recipe in stages, with ExpertPlan carrying the
 * state from one stage to the next. plan picks the scene, style, strength and starting recipe;
 * harmonize can then pull the plans of one moment together; finish composes the recipe, adds skin,
 * sharpening and straightening steps and hands it to review, which renders it and nudges it
 * against the unedited photo's statistics. Notes gather along the way and finish joins them into
 * expertNote. That text matters later: plan reads it in a saved recipe to decide how much of the
 * recipe to keep.
 */
#include "engine/analysis/Expert.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "imaging/metadata/ImageProperties.h"
#include "imaging/metadata/MetadataReader.h"
#include "recipe/SettingsGroup.h"

namespace qf {

QString label(SceneKind scene) {
    switch (scene) {
    case SceneKind::whiteInterior: return qfTr("trong nhà sáng màu");
    case SceneKind::interior: return qfTr("trong nhà");
    case SceneKind::group: return qfTr("ảnh nhóm");
    case SceneKind::portrait: return qfTr("chân dung");
    case SceneKind::lowLight: return qfTr("thiếu sáng");
    case SceneKind::outdoorSunny: return qfTr("ngoài trời nắng");
    case SceneKind::outdoorShade: return qfTr("ngoài trời râm");
    case SceneKind::goldenHour: return qfTr("nắng chiều ấm");
    }
    // Reached only by a value outside the enumeration, which gets an empty label.
    return {};
}

PhotoStyle defaultStyle(SceneKind scene) {
    switch (scene) {
    case SceneKind::whiteInterior:
    case SceneKind::portrait: return PhotoStyle::bright;
    case SceneKind::outdoorSunny: return PhotoStyle::vivid;
    case SceneKind::goldenHour: return PhotoStyle::warm;
    // Covers interior, group, lowLight and outdoorShade; defaultStrength sends the same four
    // scenes to its own default.
    default: return PhotoStyle::natural;
    }
}

double defaultStrength(SceneKind scene) {
    switch (scene) {
    case SceneKind::whiteInterior: return 0.6;
    case SceneKind::portrait: return 0.4;
    case SceneKind::outdoorSunny: return 0.5;
    case SceneKind::goldenHour: return 0.6;
    default: return 1.0;
    }
}

namespace Expert {

namespace {

// A fraction of the picture's width, like the rectangles themselves: in a picture 4000 pixels wide
// a face must be wider than 60 pixels.
constexpr double bigFace = 0.015;

// scene and finish both filter through here, so the scene choice and the skin steps rest on the
// same set of faces.
std::vector<FaceInfo> bigFaces(const ImageStats& stats) {
    std::vector<FaceInfo> out;
    for (const FaceInfo& f : stats.faces)
        if (f.rect.width() > bigFace) out.push_back(f);
    return out;
}

// Missing or unreadable text gives 0, which fails the high-ISO test in scene and leads finish to
// add no noise reduction.
long long isoNumber(const std::optional<QString>& text) {
    if (!text) return 0;
    return Diagnosis::isoOf(*text).value_or(0);
}

// "." becomes "," in a Vietnamese interface.
QString decimalComma(QString text) {
    if (AppLanguage::current() == AppLanguage(AppLanguage::vi)) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString evText(double value) {
    QString number = QString::fromStdString(formatFixed(value, 2));
    if (value >= 0) number.prepend(QLatin1Char('+'));
    return decimalComma(number + QStringLiteral(" EV"));
}

double roundTo(double v, double step) { return std::round(v / step) * step; }

// What sorting and grouping need from a file, read once up front so that the comparator never has
// to open files.
struct Shot {
    std::filesystem::path url;
    std::optional<QDateTime> date;
    std::optional<QString> model;
};

}  // namespace

// The tests run from most to least specific and the first match wins, so their order is part of
// the result.
SceneKind scene(const ImageStats& stats, const PhotoInfo& info, double warmth) {
    const std::vector<FaceInfo> faces = bigFaces(stats);
    double widest = 0;
    for (const FaceInfo& f : faces) widest = std::max(widest, f.rect.width());
    const auto count = faces.size();
    const bool highISO = isoNumber(info.iso) >= 3200;
    // Tested before light and sky, so one or two faces with the widest over 12% of the picture
    // make a portrait even in a dark room or in full sun.
    if (count >= 1 && count <= 2 && widest > 0.12) return SceneKind::portrait;
    // Little sky is taken as indoors, and each path in this block returns, so the tests below see
    // only photos with more sky. Brightness is checked before the number of faces: four faces at a
    // median of 0.6 give whiteInterior, and at 0.42 with a low ISO they give group.
    if (stats.sky <= 0.08) {
        if (stats.p50 < 0.3 || highISO) return SceneKind::lowLight;
        if (stats.p50 > 0.55) return SceneKind::whiteInterior;
        return count < 3 ? SceneKind::interior : SceneKind::group;
    }
    // Warm light is a negative warmth. This comes before the contrast test, so a warm, contrasty
    // photo is goldenHour unless its median reaches 0.55.
    if (warmth < -40 && stats.p50 < 0.55) return SceneKind::goldenHour;
    // The spread between dark and bright tones separates sun from shade: 0.9 minus 0.2 is 0.7,
    // hence sunny.
    if (stats.p95 - stats.p5 > 0.65) return SceneKind::outdoorSunny;
    return SceneKind::outdoorShade;
}

std::vector<std::vector<std::filesystem::path>> moments(const std::vector<std::filesystem::path>& urls, double gap) {
    std::vector<Shot> shots;
    shots.reserve(urls.size());
    for (const auto& url : urls) {
        const imaging::ImageProperties props = imaging::readImageProperties(url);
        Shot s{url, PhotoInfo::captureDate(props), std::nullopt};
        const QVariantMap tiff = props.value(QString::fromLatin1(imaging::props::tiffDictionary)).toMap();
        const QVariant model = tiff.value(QString::fromLatin1(imaging::props::tiff::model));
        // An empty model stays unset, so a file with a blank tag matches one with no tag in the
        // comparison below.
        if (model.isValid() && !model.toString().isEmpty()) s.model = model.toString();
        shots.push_back(std::move(s));
    }
    // Undated photos come first, and equal dates fall back to the file name. The sort is stable,
    // so files of the same name from different folders keep their input order.
    std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
        if (a.date != b.date) {
            if (!a.date) return true;
            if (!b.date) return false;
            return *a.date < *b.date;
        }
        return a.url.filename() < b.url.filename();
    });
    std::vector<std::vector<std::filesystem::path>> out;
    // Holds pointers into shots, which must not grow or be reordered from here on.
    std::vector<const Shot*> current;
    for (const Shot& s : shots) {
        const Shot* last = current.empty() ? nullptr : current.back();
        // Both dates are required, so each undated photo forms a moment of its own. The gap is
        // measured from the previous shot and not from the first: with a gap of 120, shots at 0,
        // 100 and 200 seconds stay together. A 25th shot starts a new moment.
        const bool joins = last && last->date && s.date && last->date->msecsTo(*s.date) <= gap * 1000 &&
                           last->model == s.model && current.size() < 24;
        if (!joins && !current.empty()) {
            std::vector<std::filesystem::path> moment;
            for (const Shot* c : current) moment.push_back(c->url);
            out.push_back(std::move(moment));
            current.clear();
        }
        current.push_back(&s);
    }
    // The loop closes a moment only when a later shot fails to join, so the last one is closed
    // here.
    if (!current.empty()) {
        std::vector<std::filesystem::path> moment;
        for (const Shot* c : current) moment.push_back(c->url);
        out.push_back(std::move(moment));
    }
    return out;
}

void harmonize(std::vector<ExpertPlan>& plans) {
    const std::size_t n = plans.size();
    if (n < 2) return;
    // Takes its own copy to sort and needs at least one value. With an even count it gives the
    // upper of the two middle values: 0.1 and 0.5 give 0.5.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> exposures, warmths;
    for (const ExpertPlan& p : plans) {
        exposures.push_back(p.correction.exposure);
        if (p.analysis.lookWarmth) warmths.push_back(*p.analysis.lookWarmth);
    }
    const double E = median(exposures);
    const double K = warmths.empty() ? 0 : median(warmths);
    std::map<PhotoStyle, int> counts;
    for (const ExpertPlan& p : plans) ++counts[p.style];
    // Ties go to the style met first in the moment.
    PhotoStyle winner = plans.front().style;
    for (const ExpertPlan& p : plans)
        if (counts[p.style] > counts[winner]) winner = p.style;
    std::vector<double> strengths;
    // Never empty, because the winner is the style of at least one plan; median relies on that.
    for (const ExpertPlan& p : plans)
        if (p.style == winner) strengths.push_back(p.strength);
    const double S = median(strengths);
    // A strict majority: 2 of 4 plans are not enough to convert the others, 3 of 4 are.
    const bool majority = static_cast<std::size_t>(counts[winner]) * 2 > n;
    const QString note = qfTr("đồng bộ với %n ảnh cùng lúc", nullptr, int(n - 1));
    for (ExpertPlan& p : plans) {
        // A plan 0.7 or more from the median keeps its own exposure, so a shot in quite different
        // light is not dragged along. Otherwise it moves 40% of the way: with a median of 0.5, a
        // plan at 0.2 gives 0.2 + 0.12 = 0.32, rounded to 0.30.
        if (std::abs(p.correction.exposure - E) < 0.7)
            p.correction.exposure = roundTo(0.4 * E + 0.6 * p.correction.exposure, 0.05);
        // Warmth moves halfway to the median when it lies within 40 of it: with a median of -20, a
        // plan at 10 becomes -5. A plan without a look warmth is left without one.
        if (!warmths.empty() && p.analysis.lookWarmth && std::abs(*p.analysis.lookWarmth - K) <= 40)
            p.analysis.lookWarmth = (K + *p.analysis.lookWarmth) / 2;
        // Only converted plans take the median strength; those already in the winning style keep
        // theirs.
        if (p.style != winner && majority) {
            p.style = winner;
            p.strength = S;
        }
        p.notes << note;
    }
}

ExpertPlan plan(const ImageSource& src, const PhotoAnalysis& analysis, const std::optional<Adjustments>& saved,
                const std::optional<PhotoStyle>& fixedStyle) {
    ExpertPlan p;
    p.url = src.url();
    p.analysis = analysis;
    p.info = src.info();
    p.isRAW = src.isRAW();
    p.scene = scene(analysis.stats, p.info, analysis.neutralWarmth(p.isRAW, src.asShotTemperature()));
    p.style = fixedStyle.value_or(defaultStyle(p.scene));
    // A fixed style drops the scene's strength as well, since that number was chosen for the
    // scene's own style.
    p.strength = fixedStyle ? 1.0 : defaultStrength(p.scene);
    p.correction = analysis.autoTone;
    // A note marks the saved recipe as an earlier expert result, so only its geometry is carried
    // over and the new pass does not build on its own former values. A saved recipe without a note
    // is kept whole as the start.
    if (saved && saved->expertNote)
        p.start = Adjustments().taking({SettingsGroup::geometry}, *saved);
    else if (saved)
        p.start = *saved;
    if (saved) p.current = *saved;
    p.notes << fill(qfTr("Cảnh %@"), {label(p.scene)});
    if (p.isRAW && src.cameraLookFit())
        p.notes << fill(qfTr("màu gốc %@"), {p.info.camera.value_or(qfTr("máy ảnh"))});
    return p;
}

Adjustments finish(const ExpertPlan& plan, ImageSource& src, Pipeline& pipeline, const imaging::Context& context,
                   const ExpertOptions& options, std::optional<QualityGate::Sample>* sample) {
    const AutoAdjust::Photo photo{plan.isRAW, src.asShotTemperature(), src.asShotTint()};
    // White balance, tone, mixer and the look at its strength (held to 0…1.5).
    Adjustments r = AutoAdjust::compose(plan.start, plan.analysis, photo, plan.correction, plan.warmth, plan.tint,
                                        plan.mixer, plan.style, plan.strength * 100);
    QStringList notes = plan.notes;
    const std::vector<FaceInfo> faces = bigFaces(plan.analysis.stats);

    QString styleNote = name(plan.style).toLower();
    // From 0.95 upward the style counts as full and is named alone; a strength of 0.4 adds "40%".
    if (plan.strength < 0.95)
        styleNote += QStringLiteral(" ") + QString::number(static_cast<long long>(std::trunc(plan.strength * 100))) +
                     QStringLiteral("%");
    notes << fill(qfTr("phong cách %@"), {styleNote});
    if (r.people.exposure > 0) notes << qfTr("làm sáng người ") + evText(r.people.exposure);
    if (std::abs(r.exposure) >= 0.1) notes << qfTr("phơi sáng ") + evText(r.exposure);
    if (r.highlights <= -20)
        notes << fill(qfTr("cứu vùng sáng %lld"), {QString::number(static_cast<long long>(std::trunc(r.highlights)))});

    if (plan.scene == SceneKind::portrait && plan.style != PhotoStyle::mono) {
        // min keeps a stronger setting that is already there: clarity 0 becomes -10, but -25
        // stays. The vignette below works the same way.
        r.people.clarity = std::min(r.people.clarity, -10.0);
        if (r.mixLuminance.size() > 1) r.mixLuminance[1] += 6;
        if (r.mixSaturation.size() > 1) r.mixSaturation[1] -= 4;
        r.vignette = std::min(r.vignette, -8.0);
        notes << qfTr("làm mịn da nhẹ");
    }
    // Looks at the starting recipe and not at r, so a value already set there is respected.
    if (!faces.empty() && plan.start.skinEven == 0) {
        r.skinEven = plan.scene == SceneKind::portrait ? 50 : 35;
        notes << qfTr("đều màu da");
    }
    // Retouch is all or nothing: if any part of it differs from the default in the starting
    // recipe, none of these values is written.
    if (plan.scene == SceneKind::portrait && plan.start.retouch == FaceRetouch{}) {
        r.retouch.blemishes = 30;
        r.retouch.eyes = 15;
        r.retouch.underEyes = 25;
        notes << qfTr("xóa vết nhỏ, giảm quầng thâm, sáng mắt nhẹ");
    }
    // Sharpening and noise reduction are chosen as a pair, so a value set for either one leaves
    // both alone.
    if (plan.start.sharpening == 0 && plan.start.noiseReduction == 0) {
        const long long iso = isoNumber(plan.info.iso);
        // The ISO as it looks after brightening, with the people exposure counted at half weight
        // and darkening ignored. ISO 1600 with exposure +1 and people +0.5 gives 2^1.25 × 1600,
        // about 3805, and so falls in the 3200 tier.
        const long long E = static_cast<long long>(
            std::trunc(std::pow(2.0, std::max(0.0, r.exposure) + 0.5 * std::max(0.0, r.people.exposure)) *
                       static_cast<double>(iso)));
        if (plan.isRAW) {
            // This base value survives only below 3200; the two higher tiers replace it, trading
            // sharpening for noise reduction.
            r.sharpening = plan.analysis.stats.sharpness >= 0.3 ? 30 : 45;
            if (E >= 6400) {
                r.sharpening = 20;
                r.noiseReduction = 45;
            } else if (E >= 3200) {
                r.sharpening = 25;
                r.noiseReduction = 30;
            } else if (E >= 1600) {
                r.noiseReduction = 15;
            } else if (E >= 1000) {
                r.noiseReduction = 8;
            }
        } else {
            r.sharpening = 10;
            if (E >= 3200) r.noiseReduction = 15;
        }
        const QString sharp = QString::number(static_cast<long long>(r.sharpening));
        if (r.noiseReduction > 0)
            notes << fill(qfTr("làm nét %lld, giảm nhiễu %lld (ISO %lld)"),
                          {sharp, QString::number(static_cast<long long>(r.noiseReduction)), QString::number(E)});
        else
            notes << fill(qfTr("làm nét %lld"), {sharp});
        // Explains the figure only when brightening raised it by more than half: for ISO 1600 it
        // must exceed 2400.
        if (E > iso * 3 / 2 && r.noiseReduction > 0)
            notes << fill(qfTr("tính như ISO %lld vì ảnh được kéo sáng"), {QString::number(E)});
    }
    const std::optional<double>& lean = plan.analysis.stats.lean;
    // Applies a confident lean between 0.8 and 4 degrees in either direction, and never replaces a
    // rotation already present in the starting recipe.
    if (options.straighten && plan.start.rotation == 0 && lean && plan.analysis.stats.leanConfidence >= 3 &&
        std::abs(*lean) >= 0.8 && std::abs(*lean) <= 4) {
        r.rotation = *lean;
        notes << decimalComma(fill(qfTr("nắn thẳng %@°"), {QString::fromStdString(formatFixed(*lean, 1))}));
    }
    // Comes after every other change, so the review measures the complete recipe, and before the
    // notes are joined, because it may append one.
    r = review(r, plan.analysis.stats, faces, src, pipeline, context, notes, sample);
    r.expertNote = notes.join(QStringLiteral("; ")) + QStringLiteral(".");
    return r;
}

Adjustments review(Adjustments r, const ImageStats& O, const std::vector<FaceInfo>& faces, ImageSource& src,
                   Pipeline& pipeline, const imaging::Context& context, QStringList& notes,
                   std::optional<QualityGate::Sample>* last) {
    // Without a preview there is nothing to measure, so the recipe goes back unchanged and last is
    // not written.
    if (!src.previewBase(Adjustments()))
        return r;
    QStringList fixes;
    for (int pass = 0; pass < 3; ++pass) {
        // The render uses this derived recipe, while the fixes below go into r; the next pass
        // derives it afresh.
        const Adjustments test = QualityGate::measuredRecipe(r);
        // The base for the recipe's own RAW settings, so its white balance is seen.
        const imaging::Image base = src.previewBase(test);
        // Leaves the loop instead of returning, so fixes from earlier passes still reach the
        // notes.
        if (!base) break;
        const imaging::Image image = pipeline.apply(test, base, src.isRAW(), src.cameraLUT(), true,
                                                    src.maskIfNeeded(test, base), src.facesIfNeeded(test, base));
        std::optional<PixelBuffer> buffer = PixelBuffer::make(image, context, 480);
        if (!buffer) break;
        const ImageStats N = ImageAnalyzer::stats(*buffer);
        // Stored before the fixes of this pass, so after a pass that changed something it
        // describes the recipe as it was before that change.
        if (last) *last = QualityGate::Sample{test, *buffer, N};
        bool fixed = false;
        // The limit is relative to the unedited photo: with 3% of it already clipped, up to 4.2%
        // is accepted.
        if (N.clippedHighlights > O.clippedHighlights + 0.012) {
            // Steps down by 0.15 and snaps to multiples of 0.05: 0.32 becomes 0.17, then 0.15.
            r.exposure = std::round((r.exposure - 0.15) * 20) / 20;
            if (r.people.exposure > 0) r.people.exposure = std::max(0.0, r.people.exposure - 0.15);
            r.highlights = std::max(r.highlights - 10, -80.0);
            fixes << qfTr("bớt sáng để không cháy");
            fixed = true;
        }
        if (N.clippedShadows > O.clippedShadows + 0.02) {
            r.shadows = std::min(r.shadows + 8, 60.0);
            r.blacks = std::min(r.blacks + 8, 40.0);
            fixes << qfTr("mở vùng đen");
            fixed = true;
        }
        // The 0.42 floor gives muted photos room: an original mean of 0.2 would allow only 0.32,
        // so 0.42 applies, while 0.3 allows 0.48.
        if (N.meanSaturation > std::max(0.42, 1.6 * O.meanSaturation)) {
            r.saturation -= 5;
            r.vibrance -= 8;
            fixes << qfTr("bớt màu cho tự nhiên");
            fixed = true;
        }
        if (!faces.empty()) {
            std::vector<QRectF> rects;
            for (const FaceInfo& f : faces) rects.push_back(f.rect);
            std::vector<double> lumas;
            // Measures brightness again on the rendered picture, using the original rectangles.
            // Those too small for this buffer are skipped, so the list can be empty.
            for (const FaceInfo& f : ImageAnalyzer::faceInfo(rects, *buffer)) lumas.push_back(f.luma);
            if (!lumas.empty()) {
                std::sort(lumas.begin(), lumas.end());
                // Brightens when the median face is dark. The clipping margin of 0.008 is tighter
                // than the 0.012 above, so this step cannot run in the same pass as the highlight
                // fix and undo it. The person mask is asked for last, once the other conditions
                // hold.
                if (lumas[lumas.size() / 2] < 0.4 && r.people.exposure < 0.9 &&
                    N.clippedHighlights < O.clippedHighlights + 0.008 && src.personMask(base)) {
                    r.people.exposure = std::round((r.people.exposure + 0.15) * 20) / 20;
                    fixes << qfTr("sáng thêm khuôn mặt");
                    fixed = true;
                }
            }
        }
        if (!fixed) break;
    }
    if (!fixes.isEmpty()) {
        // A fix can be recorded in several passes. Dropping repeats and sorting makes the note
        // independent of the order in which they happened.
        fixes.removeDuplicates();
        std::sort(fixes.begin(), fixes.end());
        notes << qfTr("tự kiểm tra: ") + fixes.join(QStringLiteral(", "));
    }
    return r;
}

}  // namespace Expert

}  // namespace qf
