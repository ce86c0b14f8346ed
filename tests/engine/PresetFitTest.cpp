// The adaptive preset fit: the recipe built from the preset and the photo's
// own measures, the self-check loop, the note, and a whole fit on real photos.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Localization.h"
#include "engine/presets/PresetFit.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;
using P = QualityGate::Problem;

namespace {

// The tone values differ from those in presetWith, so a result shows which side it came from:
// contrast 5 is automatic, 30 is the preset's. The edit runs last and can override any of them.
PhotoAnalysis analysisWith(std::function<void(PhotoAnalysis&)> edit = {}) {
    PhotoAnalysis a;
    a.autoTone.exposure = 0.3;
    a.autoTone.contrast = 5;
    a.autoTone.highlights = -20;
    a.autoTone.shadows = 15;
    a.autoTone.whites = 4;
    a.autoTone.blacks = -3;
    a.autoTone.vibrance = 10;
    a.autoTone.saturation = 2;
    a.autoTone.clarity = 6;
    a.autoTone.dehaze = 1;
    if (edit) edit(a);
    return a;
}

// The edit is called without a check, and an empty std::function would throw, so callers with
// nothing to change pass an empty lambda.
UserPreset presetWith(std::function<void(UserPreset&)> edit) {
    UserPreset p{QUuid::createUuid(), QStringLiteral("Cưới"), Adjustments()};
    Adjustments& r = p.adjustments;
    r.exposure = 1.2;
    r.contrast = 30;
    r.highlights = -50;
    r.shadows = 40;
    r.whites = 10;
    r.blacks = -12;
    r.temperature = 70;
    r.tint = 10;
    r.texture = 7;
    r.clarity = 20;
    r.vibrance = 25;
    r.saturation = -5;
    r.mixHue[2] = 15;
    r.vignette = -30;
    r.people.clarity = 9;
    r.curves.master = {{0, 0.05}, {1, 1}};
    // Style and crop are set so that a fit which wrongly carried them over would show it.
    r.style = PhotoStyle::film;
    r.crop = CropRect{0.1, 0.1, 0.5, 0.5};
    edit(p);
    return p;
}

const AutoAdjust::Photo jpeg{false, 0, 0};
// The second and third values are the as-shot temperature and tint. 5000 K is 200 mireds, the
// starting point of the RAW cases below.
const AutoAdjust::Photo raw{true, 5000, 0};

// The wide spread from 0.1 to 0.9 keeps the measure from counting as flat, so the clipped share
// alone decides whether it has a problem.
QualityGate::Measure measureWith(double clipped) {
    QualityGate::Measure m;
    m.stats.p5 = 0.1, m.stats.p95 = 0.9;
    m.stats.clippedHighlights = clipped;
    return m;
}

}  // namespace

TEST(PresetFit, OwnPresetKeepsThePhotosExposureAndWhiteBalance) {
    const UserPreset own = presetWith([](UserPreset&) {});
    Adjustments start;
    // Differs from the preset's crop, so the comparison at the end proves which of the two
    // survived.
    start.crop = CropRect{0.2, 0.2, 0.6, 0.6};
    start.rotation = 2;
    start.sharpening = 40;
    start.skinEven = 30;
    start.layers = {MaskLayer{}};
    start.lens.purple = 20;  // portrait, lens and restoration are not carried
    start.portrait.slim = 20;
    const Adjustments out = PresetFit::fitted(own, jpeg, analysisWith([](PhotoAnalysis& a) {
                                                  a.neutralTemperature = 70;  // warmth 70 → (70 − 40) × 0.5
                                                  a.neutralTint = 12;         // within the dead zone
                                              }),
                                              start);
    // The automatic exposure, not the preset's 1.2: a preset of one's own brings a look, while
    // brightness is measured on each photo.
    EXPECT_DOUBLE_EQ(out.exposure, 0.3);
    EXPECT_EQ(out.temperature, 15);
    // Zero also shows that the preset's own tint of 10 was not used.
    EXPECT_EQ(out.tint, 0);
    // Light: the preset's contrast, whites and blacks; highlights and shadows added.
    EXPECT_EQ(out.contrast, 30);
    EXPECT_EQ(out.whites, 10);
    EXPECT_EQ(out.blacks, -12);
    // Automatic and preset values are summed here: -20 and -50 give -70, and for shadows 15 and 40
    // give 55. Contrast, whites and blacks are replaced instead.
    EXPECT_EQ(out.highlights, -70);
    EXPECT_EQ(out.shadows, 55);
    // Presence, colour, effects, curve and local from the preset; no look.
    EXPECT_EQ(out.clarity, 20);
    EXPECT_EQ(out.vibrance, 25);
    EXPECT_EQ(out.mixHue[2], 15);
    EXPECT_EQ(out.vignette, -30);
    EXPECT_EQ(out.people.clarity, 9);
    EXPECT_EQ(out.curves, own.adjustments.curves);
    // The style is dropped and its strength is back at 100.
    EXPECT_FALSE(out.style);
    EXPECT_EQ(out.styleStrength, 100);
    // The photo's framing, detail and mask work stay; its portrait and lens settings do not.
    EXPECT_EQ(out.crop, start.crop);
    EXPECT_EQ(out.rotation, 2);
    EXPECT_EQ(out.sharpening, 40);
    EXPECT_EQ(out.skinEven, 30);
    EXPECT_EQ(out.layers.size(), 1);
    // Compared with a default recipe, not with start, so the slim value of 20 set above must be
    // gone.
    EXPECT_EQ(out.portrait, Adjustments().portrait);
    EXPECT_EQ(out.lens, Adjustments().lens);
}

// Each case edits a fresh preset and analysis, and the groups list decides which parts of the
// preset apply. What a group does not cover comes from the automatic tone or stays at its default.
TEST(PresetFit, GroupsImportAndWhiteBalanceTable) {
    struct Case {
        const char* what;
        std::function<void(UserPreset&)> preset;
        AutoAdjust::Photo photo;
        std::function<void(PhotoAnalysis&)> analysis;
        std::function<void(const Adjustments&)> check;
    };
    const std::vector<Case> cases{
        {"without light the automatic tone stays", [](UserPreset& p) { p.groups = QStringList{"presence"}; }, jpeg, {},
         [](const Adjustments& a) {
             EXPECT_EQ(a.contrast, 5);
             EXPECT_EQ(a.highlights, -20);
             EXPECT_EQ(a.blacks, -3);
             EXPECT_EQ(a.clarity, 20);
             // The preset has -30, but its effects are not among the chosen groups.
             EXPECT_EQ(a.vignette, 0);
         }},
        {"imported light adds at most half a stop in 0.05 steps",
         [](UserPreset& p) {
             p.importedFrom = QStringLiteral("/x.xmp");
             p.groups = QStringList{"light"};
         },
         jpeg, [](PhotoAnalysis& a) { a.autoTone.exposure = 0.33; },
         [](const Adjustments& a) {
             // The preset's 1.2 is capped at 0.5: 0.33 + 0.5 = 0.83, which rounds to 0.85 on the
             // 0.05 grid.
             EXPECT_DOUBLE_EQ(a.exposure, 0.85);
             EXPECT_DOUBLE_EQ(std::round(a.exposure * 20), a.exposure * 20);
         }},
        {"imported white balance adds +40 to the photo's own",
         [](UserPreset& p) {
             p.importedFrom = QStringLiteral("/x.xmp");
             p.groups = QStringList{"whiteBalance"};
         },
         jpeg, [](PhotoAnalysis& a) { a.neutralTemperature = 80; },
         [](const Adjustments& a) {
             // The photo's own share is (80 − 40) × 0.5 = 20, and the preset's 70 is capped at 40,
             // which makes 60. The tint of 10 is the preset's alone.
             EXPECT_EQ(a.temperature, 60);
             EXPECT_EQ(a.tint, 10);
         }},
        {"an own preset never gives white balance", [](UserPreset& p) { p.groups = QStringList{"whiteBalance"}; },
         jpeg, {}, [](const Adjustments& a) { EXPECT_EQ(a.temperature, 0); }},
        {"imported presets give no local edits",
         [](UserPreset& p) { p.importedFrom = QStringLiteral("/x.xmp"); }, jpeg, {},
         [](const Adjustments& a) { EXPECT_EQ(a.people.clarity, 0); }},
        {"automatic vibrance 65 becomes 40", [](UserPreset& p) { p.groups = QStringList{"light"}; }, jpeg,
         [](PhotoAnalysis& a) { a.autoTone.vibrance = 65; }, [](const Adjustments& a) { EXPECT_EQ(a.vibrance, 40); }},
        {"RAW within 40 mireds stays as shot", [](UserPreset&) {}, raw,
         [](PhotoAnalysis& a) { a.neutralTemperature = 5500; },  // 200 − 181.8 mireds
         [](const Adjustments& a) {
             // Absent, not 5000: an unset raw value leaves the photo's as-shot white balance in
             // force.
             EXPECT_FALSE(a.rawTemperature);
             EXPECT_FALSE(a.rawTint);
         }},
        {"RAW temperature steps of 50 within 2000..12000", [](UserPreset&) {}, raw,
         [](PhotoAnalysis& a) { a.neutralTemperature = 1500; },
         [](const Adjustments& a) {
             // Must come before the lines that read the optional. A failed ASSERT leaves only this
             // lambda, so the remaining cases still run.
             ASSERT_TRUE(a.rawTemperature);
             EXPECT_GE(*a.rawTemperature, 2000);
             EXPECT_LE(*a.rawTemperature, 12000);
             EXPECT_EQ(std::fmod(*a.rawTemperature, 50), 0);
         }},
        {"imported RAW tint: half the preset's on the as-shot tint",
         [](UserPreset& p) {
             p.importedFrom = QStringLiteral("/x.xmp");
             p.groups = QStringList{"whiteBalance"};
             // Zero warmth leaves the tint as the only thing the preset adds: 4 + 21 / 2 = 14.5,
             // rounded to 15.
             p.adjustments.temperature = 0;
             p.adjustments.tint = 21;
         },
         AutoAdjust::Photo{true, 5000, 4}, {},
         [](const Adjustments& a) { EXPECT_EQ(a.rawTint, 15); }},
        {"unmeasurable analysis values change nothing", [](UserPreset& p) { p.groups = QStringList{"curve"}; }, jpeg,
         [](PhotoAnalysis& a) {
             // NaN and infinity pass through ordinary arithmetic and would end up in the saved
             // recipe. Each one has to become 0, which keeps the result storable.
             a.autoTone.exposure = NAN;
             a.neutralTemperature = INFINITY;
         },
         [](const Adjustments& a) {
             EXPECT_EQ(a.exposure, 0);
             EXPECT_EQ(a.temperature, 0);
             EXPECT_TRUE(PresetFit::storable(a));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(PresetFit::fitted(presetWith(c.preset), c.photo, analysisWith(c.analysis), Adjustments()));
    }
}

// The measuring and fixing steps are passed in as functions, so the loop runs on made-up numbers
// without rendering. The counter is shared by the scenarios and has to be reset before each one
// that checks it.
TEST(PresetFit, SelfCheckFixesTechnicalProblemsAtMostFourTimes) {
    int fixes = 0;
    const auto fix = [&](const Adjustments& r, const std::vector<P>&, const QualityGate::Measure&) {
        ++fixes;
        Adjustments out = r;
        out.exposure -= 0.1;
        return out;
    };
    // Always blown: four fixes, the problem left, the fit kept (never the reference).
    Adjustments edit;
    edit.exposure = 2;
    // Only exposure 0, the reference recipe, measures as unclipped. No number of 0.1 steps allowed
    // here brings 2.0 near it, so the loop stops at its limit with 2 − 4 × 0.1 = 1.6.
    const auto blown = [](const Adjustments& r) { return measureWith(r.exposure == 0 ? 0 : 0.5); };
    const PresetFit::Checked stuck = PresetFit::selfCheck(edit, Adjustments(), blown, fix);
    EXPECT_EQ(fixes, 4);
    EXPECT_EQ(stuck.found, std::vector<P>{P::blown});
    EXPECT_EQ(stuck.left, std::vector<P>{P::blown});
    EXPECT_NEAR(stuck.recipe.exposure, 1.6, 1e-9);

    // Fixed after two steps.
    fixes = 0;
    // 2.0 and 1.9 are still blown and 1.8 is not, hence two fixes. The problem stays in found as a
    // record of what was repaired, while left is empty.
    const auto heals = [](const Adjustments& r) { return measureWith(r.exposure > 1.85 ? 0.5 : 0); };
    const PresetFit::Checked healed = PresetFit::selfCheck(edit, Adjustments(), heals, fix);
    EXPECT_EQ(fixes, 2);
    EXPECT_EQ(healed.found, std::vector<P>{P::blown});
    EXPECT_TRUE(healed.left.empty());

    // Only technical problems count: a flat render is left alone.
    fixes = 0;
    // The reference keeps its wide range and only the edited render is flat, so the edit does
    // introduce a problem, just not one this loop acts on.
    const auto flat = [](const Adjustments& r) {
        QualityGate::Measure m = measureWith(0);
        if (r.exposure != 0) m.stats.p95 = 0.3;
        return m;
    };
    EXPECT_TRUE(PresetFit::selfCheck(edit, Adjustments(), flat, fix).left.empty());
    EXPECT_EQ(fixes, 0);

    // No reference measure: nothing checked. A fix that is not storable ends the loop.
    const auto none = [](const Adjustments&) { return std::optional<QualityGate::Measure>(); };
    EXPECT_EQ(PresetFit::selfCheck(edit, Adjustments(), none, fix).recipe, edit);
    // The NaN recipe is thrown away and the last storable one kept, so the problem is still listed
    // as left.
    const auto broken = [](const Adjustments& r, const std::vector<P>&, const QualityGate::Measure&) {
        Adjustments out = r;
        out.exposure = NAN;
        return out;
    };
    const PresetFit::Checked kept = PresetFit::selfCheck(edit, Adjustments(), blown, broken);
    EXPECT_EQ(kept.recipe, edit);
    EXPECT_EQ(kept.left, std::vector<P>{P::blown});
}

TEST(PresetFit, NoteTable) {
    // Only the fields the note reads are set: exposure, the JPEG temperature and the raw
    // temperature.
    const auto recipe = [](double ev, double temperature, std::optional<double> kelvin) {
        Adjustments a;
        a.exposure = ev;
        a.temperature = temperature;
        a.rawTemperature = kelvin;
        return a;
    };
    struct Case {
        Adjustments recipe;
        bool isRAW;
        std::vector<P> found, left;
        const char* note;
    };
    // An exposure of 0.05 is too small to mention and 0.10 is not. White balance is read from
    // temperature for a JPEG and from the raw temperature for a RAW, so a temperature of 3 is
    // named in one and ignored in the other. Problems still left appear in both lists, as fixed
    // and as remaining.
    const std::vector<Case> cases{
        {recipe(0.05, 0, {}), false, {}, {}, "preset “A”."},
        {recipe(0.1, 0, {}), false, {}, {}, "preset “A”; phơi sáng riêng +0,10 EV."},
        {recipe(-0.35, 3, {}), false, {}, {}, "preset “A”; phơi sáng riêng -0,35 EV; cân bằng trắng theo ảnh."},
        {recipe(0, 3, {}), true, {}, {}, "preset “A”."},
        {recipe(0, 0, 5600), true, {P::blown, P::faceDark}, {P::blown},
         "preset “A”; cân bằng trắng theo ảnh; tự kiểm đã sửa: cháy sáng, mặt tối; còn: cháy sáng."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetFit::note(QStringLiteral("A"), c.recipe, c.isRAW, c.found, c.left), QString::fromUtf8(c.note));
}

// Runs analysis, fit and self-check together on one JPEG and two raw files, and is skipped when a
// sample is not available. Real measures vary, so it asserts rules that hold for any photo instead
// of exact tone values.
TEST(PresetFit, WholeFitOnRealPhotos) {
    QF_SHARED_FILE_OR_SKIP(jpegFile, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(rawFile, "raw/colorchart.dng");
    QF_SHARED_FILE_OR_SKIP(kodakFile, "raw/RAW_KODAK_DC50_é.KDC");
    const imaging::Context context;
    auto pipeline = std::make_shared<Pipeline>();
    UserPreset preset = presetWith([](UserPreset& p) { p.adaptive = true; });
    for (const auto& file : {jpegFile, rawFile, kodakFile}) {
        SCOPED_TRACE(file.string());
        ImageSource src(file, context, 1200);
        const std::optional<PhotoAnalysis> analysis = PhotoAnalyzer(context, pipeline).analysis(src, false);
        ASSERT_TRUE(analysis);
        Adjustments start;
        // Stands for the user's framing, which the fit has to carry through unchanged.
        start.rotation = 1.5;
        const PresetFit::Fit fit = PresetFit::fit(preset, src, *analysis, start, *pipeline, context);
        EXPECT_TRUE(fit.note.startsWith(QString::fromUtf8("preset “Cưới”")));
        EXPECT_TRUE(fit.note.endsWith(u'.'));
        // The note is returned and also stored in the recipe, and the two must not drift apart.
        EXPECT_EQ(fit.recipe.expertNote, fit.note);
        EXPECT_EQ(fit.recipe.rotation, 1.5);
        EXPECT_EQ(fit.recipe.vignette, -30);
        EXPECT_TRUE(PresetFit::storable(fit.recipe));
        for (P p : fit.left) EXPECT_TRUE(QualityGate::technical().count(p));
        // The raw temperature can be absent when the photo stays as shot, so the 50-step rule
        // applies only if one was set.
        if (src.isRAW() && fit.recipe.rawTemperature) EXPECT_EQ(std::fmod(*fit.recipe.rawTemperature, 50), 0);
    }
}
