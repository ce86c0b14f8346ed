// Coordinate conventions of the vision layer, on a frame that is neither
// square nor symmetric, so a swapped axis or a missing flip shows.
#include <gtest/gtest.h>

#include "platform/vision/VisionGeometry.h"

using namespace qf::vision;

namespace {

// 300 × 200 px bitmap; a 60 × 40 px rectangle whose top-left pixel corner is
// at column 30, row 20 (rows from the top).
constexpr int W = 300, H = 200;
const PixelRect pixels{30, 20, 60, 40};
// Its bottom edge is row 60, which is 140 rows above the bitmap's bottom.
const NormRect normalised{0.1, 0.7, 0.2, 0.2};

void expectNear(const NormRect& a, const NormRect& b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.width, b.width, 1e-12);
    EXPECT_NEAR(a.height, b.height, 1e-12);
}

}  // namespace

TEST(VisionGeometry, PixelRectanglesBecomeBottomLeftNormalisedAndBack) {
    expectNear(normalisedRect(pixels, W, H), normalised);
    const PixelRect back = pixelRect(normalised, W, H);
    EXPECT_NEAR(back.x, pixels.x, 1e-9);
    EXPECT_NEAR(back.y, pixels.y, 1e-9);
    EXPECT_NEAR(back.width, pixels.width, 1e-9);
    EXPECT_NEAR(back.height, pixels.height, 1e-9);
}

TEST(VisionGeometry, PointsFlipRowsAndKeepColumns) {
    // The centre of the top-left pixel and of the bottom-right pixel.
    const NormPoint topLeft = normalisedPoint({0.5, 0.5}, W, H);
    EXPECT_NEAR(topLeft.x, 0.5 / W, 1e-12);
    EXPECT_NEAR(topLeft.y, 1 - 0.5 / H, 1e-12);
    const NormPoint bottomRight = normalisedPoint({W - 0.5, H - 0.5}, W, H);
    EXPECT_NEAR(bottomRight.x, 1 - 0.5 / W, 1e-12);
    EXPECT_NEAR(bottomRight.y, 0.5 / H, 1e-12);
    const PixelPoint back = pixelPoint(normalisedPoint({45, 170}, W, H), W, H);
    EXPECT_NEAR(back.x, 45, 1e-9);
    EXPECT_NEAR(back.y, 170, 1e-9);
}

TEST(VisionGeometry, StoredTopLeftConventionIsTheVerticalMirror) {
    // The same rectangle as a stored (origin top left) position: its top edge
    // is 20 / 200 = 0.1 below the top.
    expectNear(flippedVertically(normalised), NormRect{0.1, 0.1, 0.2, 0.2});
    expectNear(flippedVertically(flippedVertically(normalised)), normalised);
    const NormPoint p = flippedVertically(NormPoint{0.25, 0.8});
    EXPECT_DOUBLE_EQ(p.x, 0.25);
    EXPECT_NEAR(p.y, 0.2, 1e-12);
}

TEST(VisionGeometry, RectangleSetOperations) {
    const NormRect a{0.1, 0.1, 0.4, 0.2};
    const NormRect b{0.3, 0.2, 0.4, 0.4};
    expectNear(a.intersected(b), NormRect{0.3, 0.2, 0.2, 0.1});
    expectNear(a.united(b), NormRect{0.1, 0.1, 0.6, 0.5});
    EXPECT_TRUE(a.intersected(NormRect{0.6, 0.6, 0.1, 0.1}).empty());
    EXPECT_NEAR(coveredShare(b, a), 0.02 / 0.08, 1e-12);
    EXPECT_NEAR(intersectionOverUnion(a, b), 0.02 / (0.08 + 0.16 - 0.02), 1e-12);
    expectNear(NormRect{}.united(a), a);
}
