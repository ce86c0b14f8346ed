/*
 * Checks how a curve's control points become a table of 1024 samples over 0 to 1, and how lookups
 * read that table. The tests build a curve from a point list, then compare table entries, the
 * identity flag or interpolated values with expected numbers. Entry k stands for x = k / 1023, so
 * the index bounds in the loops come from multiplying a point's x by 1023.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Curve.h"

using qf::CurvePoint;
using qf::SampledCurve;

namespace {

// Rounds to the nearest entry without interpolating: 0.3 reads entry 307 (306.9). x must lie in 0
// to 1, as the index is not clamped.
double at(const SampledCurve& c, double x) { return c.table[static_cast<int>(std::lround(x * 1023))]; }

bool isRamp(const SampledCurve& c) {
    for (int k = 0; k < SampledCurve::size; ++k)
        if (std::abs(c.table[k] - k / 1023.0) > 1e-12) return false;
    return true;
}

}  // namespace

// The flag is narrower than the ramp: no points, one point or three points on the diagonal also
// give a ramp, but only the two corners, in either order, set it.
TEST(SampledCurve, IdentityFlagAndRampFollowTheSortedPoints) {
    struct Case {
        QList<CurvePoint> points;
        bool identity;
    } cases[] = {
        {{}, false},
        {{{0.3, 0.7}}, false},
        {{{1, 1}, {0, 0}}, true},
        {{{0, 0}, {1, 1}}, true},
        {{{0, 0}, {0.5, 0.5}, {1, 1}}, false},
    };
    for (const auto& c : cases) {
        SampledCurve curve(c.points);
        SCOPED_TRACE(c.points.size());
        EXPECT_EQ(curve.isIdentity, c.identity);
        EXPECT_TRUE(isRamp(curve));
    }
}

TEST(SampledCurve, FlatBeyondTheEndPointsAndClampedToUnitRange) {
    SampledCurve inner({{0.2, 0.3}, {0.8, 0.6}});
    // 0.2 * 1023 = 204.6 and 0.8 * 1023 = 818.4, so entries up to 204 and from 819 lie outside the
    // points.
    for (int k = 0; k <= 204; ++k) EXPECT_EQ(inner.table[k], 0.3);
    for (int k = 819; k < 1024; ++k) EXPECT_EQ(inner.table[k], 0.6);

    SampledCurve wild({{0, -0.5}, {0.5, 2}, {1, 1.5}});
    for (double v : wild.table) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
    EXPECT_EQ(wild.table[0], 0.0);
    EXPECT_EQ(wild.table[1023], 1.0);
}

TEST(SampledCurve, FlatIntervalStaysFlatAndMonotoneDataNeverOvershoots) {
    SampledCurve c({{0, 0}, {0.5, 0.5}, {0.6, 0.5}, {1, 1}});
    // The flat stretch spans 511.5 to 613.8, hence entries 512 to 613.
    for (int k = 512; k <= 613; ++k) EXPECT_DOUBLE_EQ(c.table[k], 0.5) << k;
    for (int k = 1; k < 1024; ++k) EXPECT_GE(c.table[k], c.table[k - 1]) << k;

    // Steep then flat rising data: Fritsch–Carlson keeps it monotone.
    SampledCurve steep({{0, 0}, {0.1, 0.9}, {0.2, 0.95}, {1, 1}});
    for (int k = 1; k < 1024; ++k) EXPECT_GE(steep.table[k], steep.table[k - 1]) << k;
}

// With a shared x, the first point given sets the level to the left and the last the level to the
// right, so sorting must not swap them.
TEST(SampledCurve, EqualXJumpsInTheGivenOrder) {
    SampledCurve up({{0.5, 0.2}, {0.5, 0.8}});
    EXPECT_EQ(at(up, 0.3), 0.2);
    EXPECT_EQ(at(up, 0.7), 0.8);
    SampledCurve down({{0.5, 0.8}, {0.5, 0.2}});
    EXPECT_EQ(at(down, 0.3), 0.8);
    EXPECT_EQ(at(down, 0.7), 0.2);
}

TEST(SampledCurve, LookupInterpolatesAndReadsTheEndsOutsideRange) {
    SampledCurve c({{0, 0.1}, {1, 0.9}});
    EXPECT_EQ(c.value(1.0), c.table[1023]);
    EXPECT_EQ(c.value(7.0), c.table[1023]);
    EXPECT_EQ(c.value(0.0), c.table[0]);
    EXPECT_EQ(c.value(-3.0), c.table[0]);
    // t is 255.75, so the lookup lies three quarters of the way from entry 255 to 256.
    double t = 0.25 * 1023, f = t - 255;
    EXPECT_DOUBLE_EQ(c.value(0.25), c.table[255] + f * (c.table[256] - c.table[255]));
}

TEST(SampledCurve, NonFinitePointsAreLeftOut) {
    SampledCurve c({{0, 0}, {std::nan(""), 0.5}, {1, 1}, {0.5, INFINITY}});
    // Dropping the NaN and infinite points leaves just the two corners, so the flag is set.
    EXPECT_TRUE(c.isIdentity);
    EXPECT_TRUE(isRamp(c));
    EXPECT_EQ(c.value(std::nan("")), c.table[0]);
}
