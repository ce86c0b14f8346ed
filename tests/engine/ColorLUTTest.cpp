/*
 * Checks the 48×48×48 colour cube in two forms: the raw bytes that build returns, and
 * Params::apply, which works out one colour in double precision. A test starts from a neutral key,
 * moves a few sliders, and compares the result with hand arithmetic or with a second key that
 * should give the same picture. The layout test ties the two forms together by requiring cube
 * entries to equal the applied colour narrowed to float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/ColorLUT.h"
#include "recipe/Adjustments.h"

using qf::LUTKey;
using qf::ColorLUT::Params;
using qf::ColorLUT::RGB;

namespace {

LUTKey neutralKey() { return LUTKey::from(qf::Adjustments::neutral()); }

// An entry is 16 bytes, four floats, with red stepping fastest, then green, then blue. Entry (5,
// 0, 0) starts at byte 80 and entry (0, 1, 0) at byte 768. The memcpy reads a float out of a byte
// buffer without breaking aliasing or alignment rules.
float entry(const qf::CubeData& cube, int r, int g, int b, int channel) {
    float v;
    std::memcpy(&v, cube->data() + ((std::size_t(b) * 48 + g) * 48 + r) * 16 + channel * 4, 4);
    return v;
}

// HSL saturation of a colour.
double saturationOf(RGB c) {
    double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
    double l = (mx + mn) / 2, d = mx - mn;
    // Black and white would otherwise divide zero by zero: for black mx + mn is 0, for white 2 -
    // mx - mn is 0.
    if (d < 1e-12) return 0;
    return l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
}

void expectRGB(RGB got, RGB want, double tol = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "channel " << i;
}

}  // namespace

TEST(ColorLUT, NeutralKeyGivesTheExactIdentityCubeWhateverBlendingAndBalance) {
    LUTKey keys[3] = {neutralKey(), neutralKey(), neutralKey()};
    keys[1].gradeBlending = 0;
    keys[2].gradeBalance = -70;
    keys[2].gradeShadows.hue = 200;  // a hue alone grades nothing
    for (const LUTKey& key : keys) {
        qf::CubeData cube = qf::ColorLUT::build(key);
        // 48³ is 110,592 entries, and at 16 bytes each that makes 1,769,472.
        ASSERT_EQ(cube->size(), 1'769'472u);
        for (int b = 0; b < 48; ++b)
            for (int g = 0; g < 48; ++g)
                for (int r = 0; r < 48; ++r) {
                    // Exact equality holds only if the cube also divides in double and then
                    // narrows to float. Dividing by 47, not 48, makes the last step exactly 1.
                    ASSERT_EQ(entry(cube, r, g, b, 0), static_cast<float>(r / 47.0));
                    ASSERT_EQ(entry(cube, r, g, b, 1), static_cast<float>(g / 47.0));
                    ASSERT_EQ(entry(cube, r, g, b, 2), static_cast<float>(b / 47.0));
                    ASSERT_EQ(entry(cube, r, g, b, 3), 1.0f);
                }
    }
}

TEST(ColorLUT, LayoutPutsBlackFirstWhiteLastAndRedFastest) {
    LUTKey key = neutralKey();
    key.contrast = 40;
    key.saturation = 20;
    qf::CubeData cube = qf::ColorLUT::build(key);
    Params p(key);
    float last[4];
    // The last entry starts 16 bytes before the end: 1,769,472 - 16 = 1,769,456.
    std::memcpy(last, cube->data() + 1'769'456, 16);
    RGB white = p.apply({1, 1, 1});
    EXPECT_EQ(last[0], static_cast<float>(white[0]));
    EXPECT_EQ(last[3], 1.0f);
    // A colour with red alone tells the axes apart: if blue stepped fastest, this place would hold
    // the result for a pure blue input.
    RGB c = p.apply({5 / 47.0, 0, 0});
    EXPECT_EQ(entry(cube, 5, 0, 0, 0), static_cast<float>(c[0]));
    // Here i counts floats, not bytes. Starting at 3 and stepping by 4 visits just the fourth
    // channel of each entry.
    for (std::size_t i = 3; i < cube->size() / 4; i += 4) {
        float a;
        std::memcpy(&a, cube->data() + i * 4, 4);
        ASSERT_EQ(a, 1.0f);
    }
}

TEST(ColorLUT, ToneSlidersKeepTheirFixedPoints) {
    struct Case {
        const char* name;
        void (*set)(LUTKey&);
        std::vector<double> fixed;  // channel values that must not move
    } cases[] = {
        {"negative highlights", [](LUTKey& k) { k.highlights = -60; }, {0, 0.1, 0.28, 0.5, 0.72, 0.9, 1}},
        {"positive shadows", [](LUTKey& k) { k.shadows = 70; }, {0, 0.1, 0.28, 0.5, 0.72, 0.9, 1}},
        {"contrast", [](LUTKey& k) { k.contrast = 80; }, {0, 0.5, 1}},
        {"negative contrast", [](LUTKey& k) { k.contrast = -100; }, {0, 0.5, 1}},
        {"blacks", [](LUTKey& k) { k.blacks = 100; }, {1}},
        {"whites", [](LUTKey& k) { k.whites = -100; }, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LUTKey key = neutralKey();
        c.set(key);
        Params p(key);
        for (double v : c.fixed) expectRGB(p.apply({v, v, v}), {v, v, v}, 1e-12);
    }
    // Fixed points alone would also pass if contrast did nothing, so this checks that it pushes
    // values away from 0.5 on both sides.
    LUTKey steeper = neutralKey();
    steeper.contrast = 50;
    EXPECT_LT(Params(steeper).apply({0.25, 0.25, 0.25})[0], 0.25);
    EXPECT_GT(Params(steeper).apply({0.75, 0.75, 0.75})[0], 0.75);
}

TEST(ColorLUT, DehazeMovesTheBlackPointAndActsLikeContrastAndSaturation) {
    LUTKey hazy = neutralKey();
    hazy.dehaze = 100;
    Params p(hazy);
    // At dehaze 100 the black point is 0.06, so this grey becomes (0.06 - 0.06) / 0.94 = 0.
    expectRGB(p.apply({0.06, 0.06, 0.06}), {0, 0, 0});

    // Same as contrast 25 and saturation 15 on the black-point-moved colour.
    LUTKey alike = neutralKey();
    alike.contrast = 25;
    alike.saturation = 15;
    Params q(alike);
    RGB in{0.5, 0.3, 0.2};
    RGB moved;
    // The red value 0.5 becomes 0.44 / 0.94, about 0.468, before contrast and saturation act on
    // it.
    for (int i = 0; i < 3; ++i) moved[i] = (in[i] - 0.06) / 0.94;
    expectRGB(p.apply(in), q.apply(moved), 1e-12);
}

TEST(ColorLUT, OutOfScaleSlidersRenderLikeTheEndOfTheScale) {
    // 1 − 0.06·dehaze/100 is 0 at dehaze 1666.67: it must not divide by zero.
    for (double d : {1e6, 5000.0 / 3.0, 1e300}) {
        LUTKey huge = neutralKey(), top = neutralKey();
        huge.dehaze = d;
        huge.contrast = 1e9;
        top.dehaze = 100;
        top.contrast = 100;
        Params p(huge), q(top);
        for (RGB c : {RGB{0, 0, 0}, RGB{0.3, 0.5, 0.9}, RGB{1, 1, 1}}) {
            RGB out = p.apply(c);
            for (double v : out) EXPECT_TRUE(std::isfinite(v));
            // The tolerance is zero: a slider past its end must give the very same numbers as the
            // end itself.
            expectRGB(out, q.apply(c), 0);
        }
    }
    // A slider that is not a number must act as neutral. Limiting it to a range with plain
    // comparisons would not help, since comparisons with NaN are false.
    LUTKey nan = neutralKey();
    nan.saturation = std::nan("");
    nan.mixHue[0] = std::nan("");
    expectRGB(Params(nan).apply({0.8, 0.2, 0.1}), {0.8, 0.2, 0.1}, 1e-12);
}

TEST(ColorLUT, GreysStayGreyAndFullDesaturationGivesLightness) {
    LUTKey colourful = neutralKey();
    colourful.vibrance = 80;
    colourful.saturation = 60;
    colourful.mixHue = {100, -50, 30, 0, 0, 0, 0, 20};
    colourful.mixSaturation = {100, 100, 100, 100, 100, 100, 100, 100};
    colourful.mixLuminance = {-100, 50, 0, 0, 0, 0, 0, 100};
    Params p(colourful);
    // A grey has no hue, so the colour sliders and the mixer bands must find nothing to change in
    // it, however far they are pushed.
    for (double v : {0.0, 0.2, 0.5, 1.0}) expectRGB(p.apply({v, v, v}), {v, v, v}, 1e-12);

    LUTKey grey = neutralKey();
    grey.saturation = -100;
    RGB out = Params(grey).apply({0.9, 0.3, 0.1});
    // HSL lightness is the mean of the largest and smallest channel: (0.9 + 0.1) / 2 = 0.5.
    // Green's 0.3 plays no part.
    expectRGB(out, {0.5, 0.5, 0.5});
}

TEST(ColorLUT, MixerTurnsHueByUpToThirtyDegreesAndBlendsNeighbouringBands) {
    LUTKey key = neutralKey();
    key.mixHue = {100, 0, 0, 0, 0, 0, 0, 0};
    Params p(key);
    expectRGB(p.apply({1, 0, 0}), {1, 0.5, 0});  // red at 0° turns to 30°
    // Hue 15° lies halfway between red (0°) and orange (30°): half of red's turn.
    RGB halfway = qf::ColorLUT::hslToRGB(15 / 360.0, 1, 0.5);
    // Half of red's 30° turn is 15°, so hue 15° ends at 30°.
    expectRGB(p.apply(halfway), qf::ColorLUT::hslToRGB(30 / 360.0, 1, 0.5));
    // Magenta (300°) pairs with red across 360°.
    LUTKey wrap = neutralKey();
    wrap.mixHue = {0, 0, 0, 0, 0, 0, 0, -100};
    // A full negative turn takes 300° down by 30° to 270°.
    expectRGB(Params(wrap).apply({1, 0, 1}), qf::ColorLUT::hslToRGB(270 / 360.0, 1, 0.5));
}

TEST(ColorLUT, VibranceSparesSkinAndSaturatedColours) {
    LUTKey key = neutralKey();
    key.vibrance = 100;
    Params p(key);
    // Both colours share saturation 0.4 and lightness 0.5, so a difference in gain can come from
    // the hue alone.
    RGB skin = qf::ColorLUT::hslToRGB(25 / 360.0, 0.4, 0.5);
    RGB green = qf::ColorLUT::hslToRGB(120 / 360.0, 0.4, 0.5);
    double skinGain = saturationOf(p.apply(skin)) - 0.4;
    double greenGain = saturationOf(p.apply(green)) - 0.4;
    EXPECT_GT(greenGain, 0);
    EXPECT_NEAR(skinGain / greenGain, 0.5, 0.01);
    // Green is already at full saturation, so vibrance has no room to add more.
    expectRGB(p.apply({0, 1, 0}), {0, 1, 0});
}

TEST(ColorLUT, GradingWheelsTintTheirRangeAndTheGlobalWheelEverything) {
    LUTKey key = neutralKey();
    key.gradeShadows = {240, 100, 0};  // blue shadows
    Params p(key);
    RGB dark = p.apply({0.05, 0.05, 0.05});
    EXPECT_GT(dark[2], dark[0]);
    expectRGB(p.apply({1, 1, 1}), {1, 1, 1});  // highlights untouched (weight 0)

    LUTKey global = neutralKey();
    global.gradeGlobal = {0, 0, 40};
    // Hue and saturation are 0 here, so the wheel lifts the three channels equally, from 0.5 to
    // 0.6, without a tint.
    expectRGB(Params(global).apply({0.5, 0.5, 0.5}), {0.6, 0.6, 0.6});
}
