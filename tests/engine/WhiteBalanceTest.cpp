/*
 * Checks that the white-balance gains leave the luminance of grey alone and that neutralize turns
 * a colour back into the slider pair that makes it grey.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/WhiteBalance.h"

namespace wb = qf::WhiteBalance;

TEST(WhiteBalance, GainsKeepGreyLuminanceAndMatchKnownValues) {
    struct Case {
        double t, n, r, g, b;
    } cases[] = {
        {0, 0, 1, 1, 1},
        {50, 0, 1.2294, 0.9575, 0.7457},
        {0, 50, 1.3085, 0.8771, 1.3085},
    };
    for (const auto& c : cases) {
        wb::Gains g = wb::gains(c.t, c.n);
        EXPECT_NEAR(g.r, c.r, 1e-4);
        EXPECT_NEAR(g.g, c.g, 1e-4);
        EXPECT_NEAR(g.b, c.b, 1e-4);
        EXPECT_NEAR(0.2126 * g.r + 0.7152 * g.g + 0.0722 * g.b, 1.0, 1e-12);
    }
}

TEST(WhiteBalance, NeutralizeInvertsTheGainsWithinTheSliderRange) {
    struct Case {
        double r, g, b, t, n;
    } cases[] = {
        {0.8, 0.7, 0.6, -28.77, 1.289},
        {1, 1, 1, 0, 0},
        {0.5, 0.5, 0.5, 0, 0},
        {0, 1, 1, 100, 100},
        {-3, 1, 1, 100, 100},
        {std::nan(""), 1, 1, 100, 100},
    };
    // Temperature follows the red-blue ratio: 100 * ln(0.6 / 0.8) = -28.77. A zero, negative or
    // NaN red ends at the slider limit of 100.
    for (const auto& c : cases) {
        wb::Sliders s = wb::neutralize(c.r, c.g, c.b);
        EXPECT_NEAR(s.temperature, c.t, 1e-2);
        EXPECT_NEAR(s.tint, c.n, 1e-3);
    }
    // A grey tinted by the reciprocal gains must lead back to 30 and -20.
    wb::Gains g = wb::gains(30, -20);
    wb::Sliders s = wb::neutralize(1 / g.r, 1 / g.g, 1 / g.b);
    EXPECT_NEAR(s.temperature, 30, 1e-9);
    EXPECT_NEAR(s.tint, -20, 1e-9);
}
