#include <gtest/gtest.h>

#include "engine/ai/AdviceRecipe.h"
#include "engine/analysis/SuggestionChanges.h"

using namespace qf;

namespace {

// A base whose look adds nothing, so the advice's own values show.
Adjustments quietBase() {
    Adjustments a;
    a.styleStrength = 0;
    return a;
}

const AutoAdjust::Photo kJpeg{false, 0, 0};
const AutoAdjust::Photo kRaw{true, 5000, 10};

}  // namespace

TEST(AdviceRecipe, NumbersWhiteBalanceMixerAndLook) {
    AIAdvice advice;
    advice.exposure = 0.37;
    advice.contrast = 7.5;
    advice.shadows = -2.5;
    EXPECT_EQ(adjustments(advice, quietBase(), PhotoAnalysis{}, kJpeg).exposure, 0.35);
    advice.exposure = 0.375;
    Adjustments r = adjustments(advice, quietBase(), PhotoAnalysis{}, kJpeg);
    EXPECT_DOUBLE_EQ(r.exposure, 0.4);
    EXPECT_EQ(r.contrast, 8);
    EXPECT_EQ(r.shadows, -3);
    EXPECT_EQ(r.people.exposure, 0);

    // The advice's warmth replaces the current one, without dead zone.
    Adjustments warm = quietBase();
    warm.temperature = 30;
    advice.warmth = 10;
    EXPECT_EQ(adjustments(advice, warm, PhotoAnalysis{}, kJpeg).temperature, 10);
    // RAW: under one mired keeps the white balance as shot.
    Adjustments raw = quietBase();
    raw.rawTemperature = 6500;
    advice.warmth = 0.6;
    EXPECT_FALSE(adjustments(advice, raw, PhotoAnalysis{}, kRaw).rawTemperature);
    advice.warmth = 20;
    advice.tintBias = 4.4;
    r = adjustments(advice, raw, PhotoAnalysis{}, kRaw);
    ASSERT_TRUE(r.rawTemperature);
    EXPECT_GT(*r.rawTemperature, 5000);  // warmer than as shot
    EXPECT_EQ(std::fmod(*r.rawTemperature, 50), 0);
    EXPECT_EQ(r.rawTint, 14);

    // Mixer: unknown bands are skipped, a later row for a band wins.
    advice.mixer = {{"red", 10, 0, 0}, {"teal", 30, 30, 30}, {"red", -4.5, 2.2, 0}};
    r = adjustments(advice, quietBase(), PhotoAnalysis{}, kJpeg);
    EXPECT_EQ(r.mixHue[0], -5);
    EXPECT_EQ(r.mixSaturation[0], 2);
    for (qsizetype band = 1; band < r.mixHue.size(); ++band) EXPECT_EQ(r.mixHue[band], 0) << band;

    // The look: named by the advice, else the current one, else natural.
    advice.style = "film";
    EXPECT_EQ(adjustments(advice, quietBase(), PhotoAnalysis{}, kJpeg).style, PhotoStyle::film);
    advice.style = "vintage";
    Adjustments looked = quietBase();
    looked.style = PhotoStyle::warm;
    looked.styleStrength = 60;
    r = adjustments(advice, looked, PhotoAnalysis{}, kJpeg);
    EXPECT_EQ(r.style, PhotoStyle::warm);
    EXPECT_EQ(r.styleStrength, 60);
    EXPECT_EQ(adjustments(advice, quietBase(), PhotoAnalysis{}, kJpeg).style, PhotoStyle::natural);

    // The change list reads the suggestion against the current recipe.
    advice = AIAdvice{};
    advice.exposure = -0.35;
    const std::vector<SuggestionChange> rows = changes(quietBase(), adjustments(advice, quietBase(), {}, kJpeg), false);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (SuggestionChange{"Phơi sáng", "0.00", "-0.35"}));
}
