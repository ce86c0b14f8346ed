// Matching a photo to a model photo: the measures, the tuning rounds, the
// note, the desk's kelvin rule, and a whole match on real photos.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Localization.h"
#include "engine/ai/AgentDeskKelvin.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/presets/MatchLook.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;

namespace {

// Builds a measure without rendering. Median and 95th percentile share one tone, so no spread
// between them can affect a result. The default casts of 1 give warmth log2(1 / 1) = 0, and
// leaving out the face stands for a picture in which none was measured.
QualityGate::Measure toned(double tone, double castR = 1, double castB = 1, std::optional<double> face = {}) {
    QualityGate::Measure m;
    m.stats.p50 = tone;
    m.stats.p95 = tone;
    m.stats.castR = castR;
    m.stats.castB = castB;
    m.faceLuma = face;
    return m;
}

// A photo whose render brightens 2^(ev / 2.2) with exposure and warms with
// its temperature slider (non-RAW) or its kelvin (RAW).
struct FakePhoto {
    // The tone and the warmth the fake shows before the recipe changes anything.
    double tone = 0.2;
    double warmthAt0 = -0.3;
    // Counts the calls, so a test can tell how many rounds the tuning took.
    int measures = 0;
    std::optional<QualityGate::Measure> operator()(const Adjustments& r) {
        ++measures;
        // The inverse of the exposure gap, which is 2.2 · log2 of a tone ratio: +2.2 EV doubles
        // the tone, 0.2 to 0.4.
        const double t = tone * std::pow(2.0, r.exposure / 2.2);
        // One unit of warmth costs 40 slider points or 1000 K. An unset kelvin adds nothing, which
        // equals the 5000 K the rounds test passes to tune().
        const double w = warmthAt0 + r.temperature / 40 + (r.rawTemperature ? (*r.rawTemperature - 5000) / 1000 : 0);
        // Splitting w evenly over red and blue makes castR / castB = 2^w, so MatchLook::warmth
        // reads w back.
        return toned(t, std::pow(2.0, w / 2), std::pow(2.0, -w / 2));
    }
};

}  // namespace

TEST(AgentDeskKelvin, OffsetsWindowsAndSteps) {
    struct Case {
        double value, now, shot, expected;
    };
    // Whether a value is an offset shows in the result: 1000 is added to 9800 and capped at 10000,
    // for as a target it would stop at 9800 − 1500 = 8300. 2475 is a target, for added to 2600 it
    // would end well above 2500.
    const std::vector<Case> cases{
        {400, 5200, 5200, 5600},    // an offset
        {5600, 5200, 5200, 5600},   // an absolute value
        {-3000, 5200, 5200, 3700},  // absolute, below the window: now − 1500
        {9000, 5200, 5200, 6700},   // now + 1500
        {-125, 5000, 5000, 4900},   // 4875 rounds away from zero to 4900
        {2475, 2600, 3000, 2500},   // never below 2500
        {1000, 9800, 9800, 10000},  // never above 10000
        {12000, 4000, 3000, 5500},  // shot + 2500 wins over now + 1500
    };
    for (const Case& c : cases)
        EXPECT_EQ(agentDeskKelvin(c.value, c.now, c.shot), c.expected) << c.value << " " << c.now << " " << c.shot;
}

TEST(MatchLook, GapsUseFacesOnlyWhenBothHaveOne) {
    // The model comes first, the photo second: a positive gap means the photo has to become
    // brighter or warmer. The 0.01 added to both tones keeps the logarithm finite for black.
    const MatchLook::Gaps plain = MatchLook::gaps(toned(0.3), toned(0.25));
    EXPECT_NEAR(plain.exposure, 2.2 * std::log2(0.31 / 0.26), 1e-12);
    EXPECT_EQ(MatchLook::gaps(toned(0.9), toned(0.01)).exposure, 1);  // limited to ±1
    // Equal faces give 0 although the tones differ by a factor of two. With a face on one side
    // only, the next line falls back to the tones.
    EXPECT_EQ(MatchLook::gaps(toned(0.5, 1, 1, 0.4), toned(0.25, 1, 1, 0.4)).exposure, 0);
    EXPECT_NE(MatchLook::gaps(toned(0.5, 1, 1, 0.4), toned(0.25)).exposure, 0);
    EXPECT_NEAR(MatchLook::gaps(toned(0.5, 2, 1), toned(0.5)).warmth, 1, 1e-12);
    // A cast of 0 is raised to 0.01 before the logarithm, which would otherwise be minus infinity.
    EXPECT_NEAR(MatchLook::warmth(toned(0.5, 0, 0.5)), std::log2(0.01 / 0.5), 1e-12);
}

TEST(MatchLook, RoundsTable) {
    struct Case {
        const char* what;
        FakePhoto photo;
        bool isRAW;
        std::function<void(const MatchLook::Tuned&, const FakePhoto&)> check;
    };
    // With a neutral model the warmth gap is the photo's own warmth negated: −0.3 asks for +0.3,
    // which is 12 points on the fake's slider.
    const QualityGate::Measure model = toned(0.4);  // warmth 0
    const std::vector<Case> cases{
        {"already matched: one measure, nothing changed", FakePhoto{0.4, 0.0}, false,
         [](const MatchLook::Tuned& t, const FakePhoto& p) {
             EXPECT_EQ(p.measures, 1);
             EXPECT_EQ(t.recipe.exposure, 0);
             EXPECT_EQ(MatchLook::matchNote(t), qfTr("khớp sẵn"));
         }},
        {"darker and cooler JPEG: brighter in 0.05 steps, warmer slider", FakePhoto{0.2, -0.3}, false,
         [](const MatchLook::Tuned& t, const FakePhoto&) {
             // The fake would match exactly at 2.2 EV. The bound asks for most of that way without
             // fixing where the rounds stop.
             EXPECT_GT(t.recipe.exposure, 1.5);
             // A multiple of 0.05 times 20 is a whole number. The comparison allows for 0.05
             // having no exact binary form.
             EXPECT_DOUBLE_EQ(std::round(t.recipe.exposure * 20), t.recipe.exposure * 20);
             EXPECT_GT(t.recipe.temperature, 0);
             EXPECT_FALSE(t.recipe.rawTemperature);
             EXPECT_EQ(MatchLook::matchNote(t),
                       fill(qfTr("phơi sáng %+.2f EV"), {u'+' + formatDecimal(t.exposureChange, 2)}) +
                           QStringLiteral(", ") + qfTr("ấm hơn để khớp màu trắng"));
         }},
        {"a RAW photo changes its kelvin, not the slider", FakePhoto{0.4, 0.5}, true,
         [](const MatchLook::Tuned& t, const FakePhoto&) {
             EXPECT_EQ(t.recipe.temperature, 0);
             ASSERT_TRUE(t.recipe.rawTemperature);
             // The photo is 0.5 too warm and 1000 K is worth 1, so the kelvin has to fall from
             // 5000 towards 4500.
             EXPECT_LT(*t.recipe.rawTemperature, 5000);
             EXPECT_EQ(std::fmod(*t.recipe.rawTemperature, 50), 0);
             EXPECT_EQ(MatchLook::matchNote(t), qfTr("mát hơn để khớp màu trắng"));
         }},
        {"far too dark: four rounds at most", FakePhoto{0.001, 0}, false,
         [](const MatchLook::Tuned&, const FakePhoto& p) { EXPECT_EQ(p.measures, 4); }},
    };
    // A copy, because measuring changes the photo's counter and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda holds c by reference, so the counter that check() reads afterwards is the one
        // the rounds raised.
        const MatchLook::Tuned t =
            MatchLook::tune(Adjustments(), model, c.isRAW, 5000, [&](const Adjustments& r) { return c.photo(r); });
        c.check(t, c.photo);
    }
    // Nothing measured: the recipe as it was.
    const MatchLook::Tuned none = MatchLook::tune(Adjustments(), model, false, 0, [](const Adjustments&) {
        return std::optional<QualityGate::Measure>();
    });
    EXPECT_EQ(none.recipe, Adjustments());
}

TEST(MatchLook, WholeMatchKeepsGeometryAndWritesTheNote) {
    QF_SHARED_FILE_OR_SKIP(modelFile, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(photoFile, "jpeg/Canon_40D.jpg");
    const imaging::Context context;
    Pipeline pipeline;
    ImageSource model(modelFile, context, 1200);
    ImageSource photo(photoFile, context, 1200);
    Adjustments look;
    look.exposure = 0.4;
    look.vibrance = 20;
    look.rotation = 5;  // the model's geometry is not taken
    // The model is measured with its look applied: the target is the edited picture, not the file
    // as shot.
    const std::optional<QualityGate::Measure> modelMeasure = QualityGate::measure(look, model, {}, pipeline, context);
    ASSERT_TRUE(modelMeasure);
    Adjustments stored;
    stored.crop = CropRect{0.1, 0.1, 0.8, 0.8};
    const std::optional<MatchLook::Matched> matched = MatchLook::matchPhoto(
        look, *modelMeasure, QStringLiteral("DSCN0010.jpg"), stored, photo, {}, pipeline, context);
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->recipe.crop, stored.crop);
    // The stored recipe has no rotation, so 0 shows that the look's 5 did not come across.
    EXPECT_EQ(matched->recipe.rotation, 0);
    ASSERT_TRUE(matched->recipe.expertNote);
    EXPECT_TRUE(matched->recipe.expertNote->startsWith(QString::fromUtf8("Khớp theo DSCN0010.jpg: ")));
    EXPECT_TRUE(matched->recipe.expertNote->contains(qfTr("Tự kiểm: ")));
    EXPECT_FALSE(matched->logText.isEmpty());
}
