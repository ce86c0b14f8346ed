// The self-check: problem tests, corrective steps and the summary line; the
// loop on a real photo.
#include <gtest/gtest.h>

#include "core/Localization.h"
#include "engine/ai/AgentDeskKelvin.h"
#include "engine/analysis/KelvinRule.h"
#include "engine/analysis/QualityGate.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;
using namespace qf::QualityGate;
using P = Problem;

namespace {

// The starting range from 0.1 to 0.9 keeps `flat` out of the results, so each case shows only the
// problem it sets up. `f` runs last and may overwrite that range too.
Measure with(std::function<void(Measure&)> f) {
    Measure m;
    m.stats.p5 = 0.1, m.stats.p95 = 0.9;
    f(m);
    return m;
}

}  // namespace

TEST(QualityGateProblems, ThresholdsAndOrder) {
    const Measure clean = with([](Measure&) {});
    EXPECT_TRUE(problems(clean, clean).empty());
    // blown: absolute margin 0.02 without clipping in the reference; relative 0.14 with 0.1.
    EXPECT_TRUE(problems(with([](Measure& m) { m.stats.clippedHighlights = 0.02; }), clean).empty());
    // The limit itself still passes: against a reference with no clipping, 0.02 is accepted and
    // 0.021 is reported.
    EXPECT_EQ(problems(with([](Measure& m) { m.stats.clippedHighlights = 0.021; }), clean), std::vector<P>{P::blown});
    const Measure refClipped = with([](Measure& m) { m.stats.clippedHighlights = 0.1; });
    // The limit is written as a product because 0.1 * 1.4 in floating point need not equal the
    // literal 0.14, and this case sits right on the edge.
    EXPECT_TRUE(problems(with([](Measure& m) { m.stats.clippedHighlights = 0.1 * 1.4; }), refClipped).empty());
    EXPECT_EQ(problems(with([](Measure& m) { m.stats.clippedHighlights = 0.141; }), refClipped), std::vector<P>{P::blown});
    // oversaturated: 0.22 over 0.1, 0.58 over 0.4.
    const Measure sat1 = with([](Measure& m) { m.stats.meanSaturation = 0.1; });
    EXPECT_TRUE(problems(with([](Measure& m) { m.stats.meanSaturation = 0.22; }), sat1).empty());
    EXPECT_EQ(problems(with([](Measure& m) { m.stats.meanSaturation = 0.221; }), sat1), std::vector<P>{P::oversaturated});
    // cast: near neutral judged absolutely, else relatively.
    auto cast = [](double c) {
        // Splitting `c` evenly makes the red to blue ratio 2^c, so `c` is the cast in stops. For c
        // = 0.2, red is about 1.07, blue about 0.93 and their ratio about 1.15.
        return with([c](Measure& m) { m.stats.castR = std::exp2(c / 2), m.stats.castB = std::exp2(-c / 2); });
    };
    EXPECT_TRUE(problems(cast(0.19), cast(0.1)).empty());
    EXPECT_EQ(problems(cast(0.21), cast(0.1)), std::vector<P>{P::cast});
    // The two regimes differ for the same growth: 0.1 to 0.19 passes above, while 0.3 to 0.39 is
    // reported below, although both grow by 0.09.
    EXPECT_TRUE(problems(cast(0.37), cast(0.3)).empty());
    EXPECT_EQ(problems(cast(0.39), cast(0.3)), std::vector<P>{P::cast});
    // Faces.
    auto face = [](double luma, double hue = 20, double sat = 0.3) {
        // Hue and saturation have defaults so that the brightness cases differ in luma alone. A
        // measure built without this helper has no face.
        return with([=](Measure& m) { m.faceLuma = luma, m.faceHue = hue, m.faceSaturation = sat; });
    };
    // A dark face needs both a low luma and a clear drop from the reference. Here 0.41 is 0.07
    // below 0.48. Next, 0.40 is darker still but only 0.03 below its reference, and 0.45 has
    // dropped by 0.15 but is not dark enough itself.
    EXPECT_EQ(problems(face(0.41), face(0.48)), std::vector<P>{P::faceDark});
    EXPECT_TRUE(problems(face(0.40), face(0.43)).empty());
    EXPECT_TRUE(problems(face(0.45), face(0.60)).empty());
    // Only a turn towards red counts: hue falling from 2 to -5 is reported, the same 7 degrees
    // upwards is not. Hues just past red are negative here, which keeps the difference small
    // across 0.
    EXPECT_EQ(problems(face(0.5, -5), face(0.5, 2)), std::vector<P>{P::skinRed});
    EXPECT_TRUE(problems(face(0.5, 2), face(0.5, -5)).empty());
    // With no face in the reference there is nothing to compare with, so even a luma of 0.1 raises
    // no problem.
    EXPECT_TRUE(problems(face(0.1), clean).empty());
    // Order: blown, crushed, oversaturated; flat before skinRed.
    const Measure many = with([](Measure& m) {
        m.stats.clippedHighlights = 0.5, m.stats.clippedShadows = 0.5, m.stats.meanSaturation = 0.9;
    });
    EXPECT_EQ(problems(many, clean), (std::vector<P>{P::blown, P::crushed, P::oversaturated}));
    Measure flatRed = face(0.5, -10);
    // This must follow `face`, which sets the range to 0.1 to 0.9; the spread shrinks from 0.8 to
    // 0.4.
    flatRed.stats.p95 = 0.5;
    EXPECT_EQ(problems(flatRed, face(0.5, 10)), (std::vector<P>{P::flat, P::skinRed}));
}

TEST(QualityGateProblems, RawValuesAndTechnicalSet) {
    EXPECT_EQ(problemFromRaw(QString::fromUtf8("cháy sáng")), P::blown);
    // The raw value is the Vietnamese text, so the enumerator's name is not accepted.
    EXPECT_FALSE(problemFromRaw("blown"));
    EXPECT_FALSE(problemFromRaw(""));
    EXPECT_EQ(technical(), (std::set<P>{P::blown, P::crushed, P::faceDark, P::faceHot}));
    Measure two;
    setFaceFields(two, {FaceInfo{{}, 0.3, 355, 0.2}, FaceInfo{{}, 0.5, 10, 0.4}});
    EXPECT_EQ(*two.faceLuma, 0.5);
    // As plain numbers 10 is the lower of 355 and 10; it is the upper one, like luma 0.5 above,
    // once 355 counts as -5.
    EXPECT_EQ(*two.faceHue, 10);
}

TEST(QualityGateFix, BoundedStepsTable) {
    const Measure red = with([](Measure& m) { m.stats.castR = 1.2, m.stats.castB = 0.8; });
    const Measure blue = with([](Measure& m) { m.stats.castR = 0.8, m.stats.castB = 1.2; });
    // `a` is passed by value, so every expectation starts from the same recipe and no step carries
    // over into the next.
    auto run = [](Adjustments a, std::vector<P> list, const Measure& m = Measure{}, bool raw = false,
                  double shotT = 5000, double shotTint = 10) { return fix(a, list, m, raw, shotT, shotTint); };
    Adjustments a;
    // The pairs fit a step of 0.1 down, rounded to the nearest 0.05: 0.33 gives 0.23 and then
    // 0.25, and -0.02 gives -0.12 and then -0.1.
    for (auto [from, to] : {std::pair{0.33, 0.25}, {0.5, 0.4}, {-0.02, -0.1}}) {
        a.exposure = from;
        EXPECT_DOUBLE_EQ(run(a, {P::blown}).exposure, to);
    }
    a = {};
    a.whites = -70, a.blacks = 50, a.contrast = 80;
    // The bound wins over the direction of the step: whites already at -70 come back up to -60,
    // although the problem is blown highlights.
    EXPECT_EQ(run(a, {P::blown}).whites, -60);
    EXPECT_EQ(run(a, {P::crushed}).blacks, 40);
    EXPECT_EQ(run(a, {P::flat}).contrast, 60);
    a = {};
    a.people.exposure = 0.25;
    EXPECT_DOUBLE_EQ(run(a, {P::blown}).people.exposure, 0.15);
    a.people.exposure = 0.2;
    // The people exposure is lowered only from above 0.2; at exactly 0.2 it stays.
    EXPECT_DOUBLE_EQ(run(a, {P::blown}).people.exposure, 0.2);
    a.people.exposure = 1.0;
    EXPECT_DOUBLE_EQ(run(a, {P::faceDark}).people.exposure, 0.7);
    a.people.exposure = -1.5;
    EXPECT_DOUBLE_EQ(run(a, {P::faceHot}).people.exposure, -1.0);
    a = {};
    a.tint = 7, a.skinEven = 10;
    EXPECT_EQ(run(a, {P::skinRed}).tint, 4);
    EXPECT_EQ(run(a, {P::skinRed}).skinEven, 40);
    a.tint = -6;
    EXPECT_EQ(run(a, {P::skinRed}).tint, -6);
    // RAW: no tint set stays unset; 20 with as-shot 10 becomes 15.
    a = {};
    EXPECT_FALSE(run(a, {P::skinRed}, {}, true).rawTint);
    a.rawTint = 20;
    EXPECT_EQ(*run(a, {P::skinRed}, {}, true).rawTint, 15);
    // Cast on RAW: 5000 as shot, red-leaning → 4900, blue-leaning → 5150.
    a = {};
    // The RAW results fit a step of 125 K rounded to 50 K with halves going up: 4875 becomes 4900
    // and 5125 becomes 5150.
    EXPECT_EQ(*run(a, {P::cast}, red, true).rawTemperature, 4900);
    EXPECT_EQ(*run(a, {P::cast}, blue, true).rawTemperature, 5150);
    a.rawTemperature = 2600;
    // The step starts from the recipe's own 2600 and not from the as-shot 3000: 2475 rounds to
    // 2500.
    EXPECT_EQ(*run(a, {P::cast}, red, true, 3000).rawTemperature, 2500);
    a = {};
    a.temperature = 98;
    EXPECT_EQ(run(a, {P::cast}, blue).temperature, 100);
    // Order matters.
    a = {};
    a.blacks = 36;
    // Crushed lifts blacks from 36 to its limit of 40 and flat then takes 4 off. In the other
    // order the lift comes last and ends on 40.
    EXPECT_EQ(run(a, {P::crushed, P::flat}).blacks, 36);
    EXPECT_EQ(run(a, {P::flat, P::crushed}).blacks, 40);
    a = {};
    a.highlights = -25;
    EXPECT_EQ(run(a, {P::blown, P::flat}).highlights, -25);
    // A recipe without mixer bands is left without them.
    a = {};
    a.mixSaturation.clear();
    EXPECT_TRUE(run(a, {P::skinRed}).mixSaturation.isEmpty());
    EXPECT_EQ(run(Adjustments{}, {}), Adjustments{});
}

TEST(QualityGateSummary, CleanFixedRevertedAndUnchecked) {
    Result clean;
    const QString text = clean.summary();
    EXPECT_TRUE(text.startsWith(qfTr("Tự kiểm: ")));
    // Seven problems get a tick; the hot face is the eighth and is left out while it is absent.
    EXPECT_EQ(text.count(qfTr("✓ không ")), 7);
    EXPECT_FALSE(text.contains(label(P::faceHot)));

    Result fixed;
    fixed.problemsFound = {P::blown};
    EXPECT_TRUE(fixed.summary().contains(QStringLiteral("✓ ") + label(P::blown) + qfTr(" (đã sửa)")));

    Result reverted;
    reverted.revertedToReference = true;
    reverted.problemsLeft = {P::blown, P::flat};
    EXPECT_EQ(reverted.summary(), fill(qfTr("Tự kiểm: bản chỉnh không đạt (%@), giữ ảnh gốc."),
                                       {label(P::blown) + ", " + label(P::flat)}));

    // A hot face still there is shown even though it was never fixed.
    Result hot;
    hot.problemsLeft = {P::faceHot};
    EXPECT_TRUE(hot.summary().contains(QStringLiteral("✗ ") + label(P::faceHot)));

    // A check that never ran does not read as passed.
    Result unchecked;
    unchecked.checked = false;
    EXPECT_FALSE(unchecked.summary().contains(qfTr("✓ không ")));
}

TEST(QualityGateLoop, CleanEditStaysAndBlownEditIsFixedOrReverted) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const imaging::Context context;
    Pipeline pipeline;
    ImageSource src(file, context, 800);
    Adjustments reference;
    const Result same = check(reference, reference, src, {}, pipeline, context);
    EXPECT_TRUE(same.checked);
    EXPECT_TRUE(same.problemsFound.empty());
    EXPECT_FALSE(same.revertedToReference);

    Adjustments blown;
    blown.exposure = 1.5;
    const Result r = check(blown, reference, src, {}, pipeline, context);
    // This has to be an ASSERT, since `front()` on an empty list is undefined.
    ASSERT_FALSE(r.problemsFound.empty());
    EXPECT_EQ(r.problemsFound.front(), P::blown);
    // Either ending is valid, but a revert must give back exactly the reference, and a kept edit
    // must have come down from 1.5.
    if (r.revertedToReference)
        EXPECT_EQ(r.adjustments, reference);
    else
        EXPECT_LT(r.adjustments.exposure, 1.5);
}

TEST(KelvinRuleDesk, OffsetsLimitsAndSteps) {
    EXPECT_EQ(agentDeskKelvin(4875, 5000, 5000), 4900);
    // A small negative value is an offset: 5000 - 125 = 4875, which rounds to 4900 just like the
    // absolute 4875 above.
    EXPECT_EQ(agentDeskKelvin(-125, 5000, 5000), 4900);
    EXPECT_EQ(agentDeskKelvin(9000, 5000, 5000), 6500);
    EXPECT_EQ(agentDeskKelvin(2475, 2600, 3000), 2500);
    // 1,000,000 / 83 is about 12048, cut to the 12000 ceiling; 600 mireds would be 1667 and is
    // raised to 2000. In between, 180 gives 5556, rounded to 5550.
    EXPECT_EQ(KelvinRule::fromMired(83), 12000);
    EXPECT_EQ(KelvinRule::fromMired(600), 2000);
    EXPECT_EQ(KelvinRule::fromMired(180), 5550);
}
