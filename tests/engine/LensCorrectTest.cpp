/*
 * Feeds synthetic images through the lens correction and compares single output pixels with the
 * formula worked out in the test. Flat fields expose the vignette gain, linear ramps the sampling
 * position, and grey blocks give the aberration search edges to align. The last test runs the
 * round trip: it adds fringes with apply, stores the result and has estimateCA find the opposite
 * correction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestImages.h"
#include "engine/render/LensCorrect.h"

using qf::LensFix;
using rendertest::at;
using rendertest::flat;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace LensCorrect = qf::LensCorrect;

namespace {

// Sharp grey blocks: edges everywhere, no colour.
Image blocks(int w, int h) {
    // Integer division makes cells of 9 by 7 pixels, cycling through 0.05, 0.40 and 0.75.
    return imageOf(w, h, [](int x, int y) {
        float v = ((x / 9 + y / 7) % 3) * 0.35f + 0.05f;
        return Pixel{v, v, v, 1};
    });
}

}  // namespace

TEST(LensCorrect, SettingsWithoutAWarpOrVignetteReturnTheVeryInput) {
    Image img = flat(40, 30, 0.5f);
    LensFix lens;
    EXPECT_TRUE(LensCorrect::apply(lens, img).isSameAs(img));
    // These settings only qualify a correction or lie outside the warp and gain, so the input
    // comes back until caBlue asks for resampling.
    lens.vignetteMid = 90;
    lens.profile = true;
    lens.purple = 60;
    lens.greenLo = 10;
    EXPECT_TRUE(LensCorrect::apply(lens, img).isSameAs(img));
    lens.caBlue = 1;
    EXPECT_FALSE(LensCorrect::apply(lens, img).isSameAs(img));
}

TEST(LensCorrect, AutomaticZoomKeepsEmptyCornersOut) {
    const double k = -0.18;  // distortion 100
    // For negative k the nearest edge decides: its squared radius is 2000² / (3000² + 2000²) =
    // 4/13 of the corner's. Positive k uses the corner, so the aspect drops out.
    EXPECT_NEAR(LensCorrect::zoom(k, 3000, 2000), 1 / (1 - 0.18 * 4.0 / 13), 1e-12);
    EXPECT_NEAR(LensCorrect::zoom(0.18, 3000, 2000), 1 / 1.18, 1e-12);
    EXPECT_NEAR(LensCorrect::zoom(0.18, 500, 4000), 1 / 1.18, 1e-12);
    EXPECT_EQ(LensCorrect::zoom(0, 3000, 2000), 1);
    EXPECT_EQ(LensCorrect::zoom(-0.18, 0, 2000), 1);
}

TEST(LensCorrect, RedAberrationSamplesRedCloserToTheCentreOnly) {
    const int w = 200, h = 100;
    // Linear ramps sample exactly under bilinear interpolation.
    Image ramp = imageOf(w, h, [](int x, int y) { return Pixel{x * 0.004f, y * 0.004f, x * 0.004f, 1}; });
    LensFix lens;
    lens.caRed = 100;
    Image out = LensCorrect::apply(lens, ramp);
    EXPECT_EQ(out.extent(), ramp.extent());
    for (int x : {10, 150, 190}) {
        Pixel p = at(out, x, 50);
        // At x = 190, red is read at 100 + 90.5 × 0.997 = 190.2285, so p.r is 189.7285 × 0.004.
        double cx = w / 2.0, sx = cx + (x + 0.5 - cx) * (1 - 3e-3);
        EXPECT_NEAR(p.r, (sx - 0.5) * 0.004, 1e-5) << x;
        EXPECT_NEAR(p.b, x * 0.004, 1e-5) << x;  // blue and green untouched
        EXPECT_NEAR(p.g, 50 * 0.004, 1e-5) << x;
    }
}

TEST(LensCorrect, VignetteGainFollowsTheSampledRadius) {
    const int w = 300, h = 200;
    LensFix lens;
    lens.vignette = 100;
    lens.vignetteMid = 50;  // exponent 2
    Image out = LensCorrect::apply(lens, flat(w, h, 0.1f));
    const double hd = 0.5 * std::sqrt(w * w + h * h);
    for (auto [x, y] : {std::pair{150, 100}, std::pair{0, 0}, std::pair{299, 199}, std::pair{0, 100}}) {
        double dx = (x + 0.5 - w / 2.0) / hd, dy = (y + 0.5 - h / 2.0) / hd;
        double gain = std::exp2(1.5 * (dx * dx + dy * dy));
        EXPECT_NEAR(at(out, x, y).r, 0.1 * gain, 1e-5) << x << "," << y;
    }
    EXPECT_NEAR(at(out, 0, 0).r, 0.1 * std::exp2(1.5), 0.01);  // the corner: 1.5 stops
}

TEST(LensCorrect, EstimateFindsTheAberrationThatWasAddedAndNoneOnCleanImages) {
    qf::imaging::Context ctx;
    Image clean = blocks(480, 320);
    LensCorrect::Aberration none = LensCorrect::estimateCA(clean, ctx);
    EXPECT_EQ(none.red, 0);
    EXPECT_EQ(none.blue, 0);

    LensFix added;
    added.caRed = 40;  // red magnified by 0.12 %
    added.caBlue = -30;
    Image fringed = ctx.materialize(LensCorrect::apply(added, clean), qf::imaging::PixelFormat::RGBAf);
    LensCorrect::Aberration found = LensCorrect::estimateCA(fringed, ctx);
    // The estimate is the correction, so its sign is opposite to the added value.
    EXPECT_NEAR(found.red, -40, 4);  // within two steps of the fine search
    EXPECT_NEAR(found.blue, 30, 4);
    EXPECT_EQ(found.red % 2, 0);
}
