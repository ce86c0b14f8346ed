/*
 * Checks the crop edits as steps that return a changed copy of Adjustments, so a test can chain
 * calls and still use its starting value. Straightening takes a line in fractions of the display
 * and the rotation already set, and gives the new rotation or nothing.
 */
#include <gtest/gtest.h>

#include "model/editor/CropTool.h"

using namespace qf;

TEST(CropToolTest, QuarterTurnsClearTheCropAndTransposeTheRatio) {
    Adjustments a;
    a.cropAspect = CropAspect::r4x5;
    a.crop = CropRect{0.1, 0.1, 0.5, 0.5};
    Adjustments once = CropTool::rotatedQuarter(a, true);
    EXPECT_EQ(once.quarterTurns, 1);
    EXPECT_FALSE(once.crop);
    EXPECT_EQ(once.cropAspect, CropAspect::r5x4);

    Adjustments four = a;
    for (int i = 0; i < 4; ++i) four = CropTool::rotatedQuarter(four, true);
    EXPECT_EQ(four.quarterTurns, 0);
    EXPECT_EQ(four.cropAspect, CropAspect::r4x5);

    // A turn the other way from 0 wraps to 3 instead of -1.
    EXPECT_EQ(CropTool::rotatedQuarter(Adjustments(), false).quarterTurns, 3);
    for (CropAspect fixed : {CropAspect::free, CropAspect::original, CropAspect::square})
        EXPECT_EQ(CropTool::transposed(fixed), fixed);
    EXPECT_EQ(CropTool::transposed(CropAspect::r16x9), CropAspect::r9x16);
}

TEST(CropToolTest, FlipMirrorsTheCropAndChoosingARatioAlwaysClearsIt) {
    Adjustments a;
    a.crop = CropRect{0.1, 0.2, 0.5, 0.3};
    Adjustments once = CropTool::flipped(a);
    EXPECT_TRUE(once.flipHorizontal);
    // The mirrored left edge is 1 - 0.1 - 0.5 = 0.4; the width stays.
    EXPECT_DOUBLE_EQ(once.crop->x, 0.4);
    Adjustments twice = CropTool::flipped(once);
    EXPECT_FALSE(twice.flipHorizontal);
    EXPECT_NEAR(twice.crop->x, 0.1, 1e-12);
    EXPECT_EQ(twice.crop->w, 0.5);

    // Choosing the ratio that is already set still drops the crop.
    Adjustments same = CropTool::withAspect(a, a.cropAspect);
    EXPECT_FALSE(same.crop);
}

TEST(CropToolTest, StraightenAlongALine) {
    struct Case {
        double rotation;
        QPointF start, end;
        std::optional<double> expected;
    };
    const QSizeF display(1000, 600);
    const double vertical88 = std::tan(88 * M_PI / 180);  // dy/dx of an 88° line
    // Fractions are scaled to the display first: 0.8 × 1000 = 800 across and 0.02 × 600 = 12 down.
    // The tilt is taken against the nearer axis, subtracted from the rotation, rounded to 0.1 and
    // held within ±45. In the last case the line is about 11.7 long, too short to use.
    const Case cases[] = {
        {0, {0.1, 0.5}, {0.9, 0.52}, -0.9},                  // atan2(12, 800) ≈ 0.86°
        {0, {0.9, 0.52}, {0.1, 0.5}, -0.9},                  // drawn right to left: the same
        {0, {0.5, 0.1}, {0.5 + 0.5 / vertical88 * 0.6, 0.6}, 2.0},  // nearly vertical: a −2° tilt
        {44.96, {0.1, 0.5}, {0.9, 0.5 - 800 * std::tan(M_PI / 180) / 600}, 45.0},  // clamped
        {-44.5, {0.1, 0.5}, {0.9, 0.5 + 800 * std::tan(0.8 * M_PI / 180) / 600}, -45.0},
        {0, {0.5, 0.5}, {0.51, 0.51}, std::nullopt},         // 20 points or less
    };
    for (const Case& c : cases) {
        auto r = CropTool::straightenedRotation(c.rotation, c.start, c.end, display);
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.rotation;
        if (r) {
            EXPECT_NEAR(*r, *c.expected, 1e-9) << c.rotation;
        }
    }
}

TEST(CropToolTest, MeasuredValuesRoundHalfAwayFromZero) {
    EXPECT_EQ(CropTool::roundTo(5224, 50), 5200);
    // 5225 / 50 = 104.5 goes up to 105, which gives 5250.
    EXPECT_EQ(CropTool::roundTo(5225, 50), 5250);
    EXPECT_EQ(CropTool::roundTo(-3.5, 1), -4);
    EXPECT_EQ(CropTool::roundTo(-0.86, 0.1), -0.9);
    EXPECT_EQ(CropTool::roundTo(0.25, 0.1), 0.3);
}
