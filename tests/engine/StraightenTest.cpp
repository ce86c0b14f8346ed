/*
 * Checks S::level against generated pictures whose tilt is known: horizons and leaning posts must
 * give back the opposite angle, and pictures with no clear line near level or plumb must give no
 * result. Posts and stripes are drawn here, the other pictures come from SyntheticPrints.h, and
 * the tests share the one context that ctx() builds on first use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SyntheticPrints.h"
#include "engine/horizon/Straighten.h"

using namespace synth;
namespace S = qf::Straighten;

namespace {

const qf::imaging::Context& ctx() {
    static const qf::imaging::Context c;
    return c;
}

// Dark posts on a light wall, leaning clockwise by `degrees` (as displayed).
Image leaningPosts(int w, int h, double degrees) {
    const double t = std::tan(degrees * std::numbers::pi / 180);
    return imageOf(w, h, [=](int x, int y) {
        double dark = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
                const double u = sx + (sy - h / 2.0) * t;  // column of the post through this point
                // fmod keeps the sign of its first argument, so 1000 whole periods are added to
                // stay positive where u is below zero. For u = -90 the remainder is 7, which is
                // inside a post.
                if (std::fmod(u + 1000 * 97, 97.0) < 14) dark += 1.0 / 16;
            }
        const float v = float(0.7 - 0.6 * dark);
        return Pixel{v, v, v, 1};
    });
}

// Stripes at `degrees` from level: edges outside the ±10° windows.
Image stripes(int w, int h, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return imageOf(w, h, [=](int x, int y) {
        // Distance measured across the stripes, so they stay 20 pixels wide at any angle.
        const double d = -x * std::sin(a) + y * std::cos(a);
        const float v = std::fmod(d + 1e4 * 40, 40.0) < 20 ? 0.7f : 0.1f;
        return Pixel{v, v, v, 1};
    });
}

}  // namespace

TEST(Straighten, FindsTheTiltOfAHorizonWithinATenthOfADegree) {
    for (double tilt : {-5.0, -4.3, -3.0, -1.7, -0.6, -0.25, 0.0, 0.35, 0.9, 1.25, 2.4, 3.65, 4.8, 5.0}) {
        const auto level = S::level(tiltedHorizon(1200, 800, tilt), ctx());
        ASSERT_TRUE(level) << tilt;
        // The result is the correction, hence the minus sign. The 1e-9 absorbs floating-point
        // error when the gap is a full tenth.
        EXPECT_NEAR(level->angle, -tilt, 0.1 + 1e-9) << tilt;
        EXPECT_GT(level->confidence, 1.8);
        EXPECT_EQ(level->angle, std::round(level->angle * 10) / 10);
    }
}

TEST(Straighten, FindsLeaningVerticals) {
    for (double tilt : {-3.0, 1.5}) {
        const auto level = S::level(leaningPosts(900, 700, tilt), ctx());
        ASSERT_TRUE(level) << tilt;
        EXPECT_NEAR(level->angle, -tilt, 0.1 + 1e-9) << tilt;
    }
}

TEST(Straighten, SaysNothingWithoutADominantLineNearLevelOrPlumb) {
    EXPECT_FALSE(S::level(flat(800, 600, Pixel{0.4f, 0.4f, 0.4f, 1}), ctx()));  // no edges at all
    EXPECT_FALSE(S::level(stripes(800, 600, 30), ctx()));                       // only 30° lines
    EXPECT_FALSE(S::level(blobs(800, 600), ctx()));                             // no dominant direction
    EXPECT_FALSE(S::level(tiltedHorizon(1280, 60, 1), ctx()));                  // copy 640 × 30: too low
    EXPECT_FALSE(S::level(Image(), ctx()));
    EXPECT_FALSE(S::level(Image::constantColor({0.5f, 0.5f, 0.5f, 1}), ctx()));
}

TEST(Straighten, WorksOnImagesAwayFromTheOrigin) {
    // The extent now starts at x = -350, so code that assumed a zero origin would miss half the
    // picture.
    const auto level = S::level(tiltedHorizon(700, 500, 2).translated(-350, 900), ctx());
    ASSERT_TRUE(level);
    EXPECT_NEAR(level->angle, -2, 0.1 + 1e-9);
}
