/*
 * Pins down how limitedForRender brings adjustments into usable ranges before rendering. Each test
 * fills a plain Adjustments or Portrait, passes it through and compares what comes back. A finite
 * number beyond its scale goes to the nearer bound, while NaN or infinity counts as no value and
 * gives the field's neutral value, or an empty optional. Nothing is shared between the tests, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/portrait/PortraitLimits.h"
#include "engine/render/RenderLimits.h"

using qf::Adjustments;
using qf::limitedForRender;

TEST(RenderLimits, ValuesInsideTheirScalesPassUnchanged) {
    Adjustments a;
    a.exposure = -4.5;
    a.dehaze = 100;
    a.contrast = -100;
    a.sharpening = 150;
    a.quarterTurns = 3;
    a.rotation = -12.5;
    a.crop = qf::CropRect{0.1, 0.2, 0.5, 0.6};
    a.lens.distortion = 40;
    a.lens.purple = 80;
    a.people.exposure = 1.5;
    a.layers = {qf::MaskLayer::make(qf::MaskLayer::Kind::radial)};
    a.layers[0].edit.clarity = 33;
    // Compares whole structs, so a change to a field that was never set here fails too, as does
    // one inside the mask layer.
    EXPECT_EQ(limitedForRender(a), a);
    EXPECT_EQ(limitedForRender(Adjustments::neutral()), Adjustments::neutral());
}

TEST(RenderLimits, OutOfScaleAndNonFiniteValuesTakeTheNearestUsableValue) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    Adjustments a;
    a.dehaze = 5000;
    a.exposure = 1e300;
    // Infinity is not clamped towards the lower bound: the result expected below is 0, as for NaN.
    a.temperature = -inf;
    a.clarity = nan;
    a.vignetteMidpoint = nan;
    a.noiseReduction = 400;
    // Quarter turns wrap instead of clamping: one turn back equals three forward, so -1 gives 3,
    // where a clamp would give 0.
    a.quarterTurns = -1;
    a.rotation = inf;
    // One NaN side is enough to drop the whole crop; the three good sides are not kept.
    a.crop = qf::CropRect{0, 0, nan, 1};
    a.rawTemperature = inf;
    a.lens.vignetteMid = -5;
    a.lens.purpleLo = nan;
    a.background.exposure = -50;
    a.layers = {qf::MaskLayer::make(qf::MaskLayer::Kind::brush)};
    a.layers[0].edit.saturation = 1e9;

    Adjustments l = limitedForRender(a);
    EXPECT_EQ(l.dehaze, 100);
    EXPECT_EQ(l.exposure, 10);
    EXPECT_EQ(l.temperature, 0);
    EXPECT_EQ(l.clarity, 0);
    // The neutral value need not be zero: NaN gives 50 here and 250 for purpleLo.
    EXPECT_EQ(l.vignetteMidpoint, 50);
    EXPECT_EQ(l.noiseReduction, 100);
    EXPECT_EQ(l.quarterTurns, 3);
    EXPECT_EQ(l.rotation, 0);
    EXPECT_FALSE(l.crop.has_value());
    EXPECT_FALSE(l.rawTemperature.has_value());
    EXPECT_EQ(l.lens.vignetteMid, 0);
    EXPECT_EQ(l.lens.purpleLo, 250);
    EXPECT_EQ(l.background.exposure, -10);
    EXPECT_EQ(l.layers[0].edit.saturation, 100);

    Adjustments turns;
    turns.quarterTurns = 7;
    EXPECT_EQ(limitedForRender(turns).quarterTurns, 3);
}

TEST(RenderLimits, RestorationValuesStayOnTheirSliders) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    Adjustments a;
    a.restore.scratches = 50;
    a.restore.markSize = 1e12;  // once an overflowing morphology radius
    a.restore.amount = -5;
    a.restore.sharpen = inf;
    a.restore.grain = nan;
    a.restore.faces = 250;
    Adjustments l = limitedForRender(a);
    EXPECT_EQ(l.restore.scratches, 50);
    EXPECT_EQ(l.restore.markSize, 100);
    EXPECT_EQ(l.restore.amount, 0);
    EXPECT_EQ(l.restore.sharpen, 0);
    EXPECT_EQ(l.restore.grain, 0);
    EXPECT_EQ(l.restore.faces, 100);

    // The default of 30 differs from both bounds, so this tells falling back to the default from
    // clamping to 0 or 100.
    a.restore.markSize = nan;
    EXPECT_EQ(limitedForRender(a).restore.markSize, 30) << "a non-finite mark size takes the default";
}

// Every portrait number, pushed far past its panel's range either way or
// made NaN, reaches the render at the panel's bound or its neutral value.
TEST(RenderLimits, EveryPortraitValueStaysOnItsPanel) {
    using qf::Portrait;
    // Member pointers let one check run over every listed slider. The list is kept by hand, so a
    // new one-sided field is tested only once it is added here.
    const std::vector<double Portrait::*> upTo100 = {
        &Portrait::smooth,  &Portrait::wrinkles,    &Portrait::freckles, &Portrait::melasma,  &Portrait::shine,
        &Portrait::contour, &Portrait::enlargeEyes, &Portrait::gaze,     &Portrait::glare,    &Portrait::lensCast,
        &Portrait::whites,  &Portrait::irisClarity, &Portrait::brows,    &Portrait::lashes,   &Portrait::blackHair,
        &Portrait::greyCover, &Portrait::hairShine, &Portrait::nose,     &Portrait::faceSlim, &Portrait::belly,
        &Portrait::slim,    &Portrait::waist,       &Portrait::arms,     &Portrait::legs,     &Portrait::pores,
        &Portrait::eyeBlend, &Portrait::eyeFeather};
    const std::vector<double Portrait::*> twoSided = {
        &Portrait::skinWarmth, &Portrait::skinSaturation, &Portrait::eyeBalance, &Portrait::lipSaturation,
        &Portrait::chin,       &Portrait::forehead,       &Portrait::mouthWidth, &Portrait::noseLength,
        &Portrait::eyeDistance, &Portrait::shoulders};
    const Portrait neutral;
    auto check = [&](double Portrait::*field, double lower, std::size_t index) {
        // The pairs must all be pair<double, double> for the list's type to be deduced, hence
        // 100.0 and not 100.
        for (const auto& [value, want] : {std::pair{1e9, 100.0}, std::pair{-1e9, lower},
                                          std::pair{std::nan(""), neutral.*field}}) {
            Portrait p;
            p.*field = value;
            EXPECT_EQ(limitedForRender(p).*field, want) << "field " << index << " at " << value;
        }
    };
    for (std::size_t i = 0; i < upTo100.size(); ++i) check(upTo100[i], 0, i);
    // Labels start at 100 to tell the lists apart in a failure message: field 103 is twoSided[3],
    // lipSaturation.
    for (std::size_t i = 0; i < twoSided.size(); ++i) check(twoSided[i], -100, 100 + i);
}
