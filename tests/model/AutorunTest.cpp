/*
 * Checks how a short text becomes an Autorun action: fixed words must match in case, and zoom
 * needs two numbers.
 */
#include <gtest/gtest.h>

#include "model/editor/Autorun.h"

using namespace qf;

TEST(AutorunTest, ValuesAreExactAndZoomTakesExactlyTwoNumbers) {
    using K = Autorun::Action;
    EXPECT_EQ(Autorun::parse("ai").kind, K::ai);
    EXPECT_EQ(Autorun::parse("AI").kind, K::none);
    EXPECT_EQ(Autorun::parse("auto").kind, K::autoAdjust);
    EXPECT_EQ(Autorun::parse("crop").kind, K::crop);
    EXPECT_EQ(Autorun::parse("").kind, K::none);

    Autorun::Action z = Autorun::parse("zoom:0.25,0.75");
    EXPECT_EQ(z.kind, K::zoom);
    EXPECT_EQ(z.point, QPointF(0.25, 0.75));
    // The pieces are x, 0.25, an empty one and 0.75; two numbers remain, so it still zooms.
    EXPECT_EQ(Autorun::parse("zoom:x,0.25,,0.75").point, QPointF(0.25, 0.75));  // junk pieces dropped
    EXPECT_EQ(Autorun::parse("zoom:0.25").kind, K::none);
    EXPECT_EQ(Autorun::parse("zoom:0.1,0.2,0.3").kind, K::none);
}
