/*
 * Checks the overlay that paints clipped pixels red and crushed ones blue.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/editor/ClipOverlay.h"

using namespace qf;

TEST(ClipOverlayTest, MarksClippedAndCrushedPixelsOnly) {
    imaging::Bitmap in(3, 1, imaging::PixelFormat::RGBA8);
    // One channel at 254 clips the first pixel; 1, 0, 1 crushes the second; the third stays
    // transparent.
    const std::uint8_t px[] = {10, 254, 3, 255, 1, 0, 1, 255, 2, 128, 200, 255};
    in.bytes.assign(std::begin(px), std::end(px));
    auto out = ClipOverlay::make(in);
    ASSERT_TRUE(out);
    const std::uint8_t want[] = {230, 30, 30, 230, 20, 90, 230, 230, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(want), std::end(want), out->bytes.begin()));
    EXPECT_FALSE(ClipOverlay::make(imaging::Bitmap()));
}
