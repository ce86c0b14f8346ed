/*
 * Checks the image helpers the retouching stages build on: blurring, blurring within a mask,
 * blending, multiplying, scaling and taking the maximum. Small synthetic pictures with known pixel
 * values go through a helper, and single pixels or extents of the result are compared with values
 * worked out by hand. The masked blur is also rebuilt from the plain blur, the product and the
 * dividing kernel, and the two renders are compared float by float.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RenderTestImages.h"
#include "engine/render/ImageHelpers.h"
#include "engine/render/Kernels.h"
#include "imaging/Context.h"

using rendertest::at;
using rendertest::flat;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace PR = qf::PortraitRetouch;

TEST(ImageHelpers, BlurKeepsTheExtentAndBordersAndHasAMinimumRadius) {
    Image img = flat(20, 10, 0.4f);
    for (double r : {0.0, 0.2, 5.0}) {
        Image b = PR::blur(img, r);
        EXPECT_EQ(b.extent(), img.extent());
        EXPECT_NEAR(at(b, 0, 0).r, 0.4f, 1e-5);  // no dark border
        EXPECT_NEAR(at(b, 0, 0).a, 1.0f, 1e-5);
    }
    // A flat picture looks the same blurred or not, so a single bright pixel shows whether any
    // blur took place.
    Image dot = imageOf(9, 9, [](int x, int y) { return Pixel{x == 4 && y == 4 ? 1.f : 0.f, 0, 0, 1}; });
    EXPECT_LT(at(PR::blur(dot, 0), 4, 4).r, 0.99f);  // radius 0 still blurs (0.3)
    EXPECT_NEAR(at(PR::blur(dot, 0), 4, 4).r, at(PR::blur(dot, 0.3), 4, 4).r, 1e-7);
}

TEST(ImageHelpers, BlurInsideAveragesOnlyTheMaskedArea) {
    Image img = imageOf(30, 10, [](int x, int) { float v = x < 15 ? 0.2f : 0.8f; return Pixel{v, v, v, 1}; });
    Image white = flat(30, 10, 1), black = flat(30, 10, 0);
    Image left = imageOf(30, 10, [](int x, int) { float v = x < 15 ? 1.f : 0.f; return Pixel{v, v, v, 1}; });
    Image all = PR::blurInside(img, white, 3);
    EXPECT_NEAR(at(all, 14, 5).r, at(PR::blur(img, 3), 14, 5).r, 1e-4);
    EXPECT_FLOAT_EQ(at(all, 14, 5).a, 1.0f);
    // With nothing masked the weighted sum is 0, and the divisor's floor of 0.002 turns 0 / 0 into
    // 0.
    EXPECT_FLOAT_EQ(at(PR::blurInside(img, black, 3), 14, 5).r, 0.0f);
    // Near the border of the masked area only the masked (dark) side counts.
    EXPECT_NEAR(at(PR::blurInside(img, left, 3), 14, 5).r, 0.2f, 1e-4);
}

// blurInside is, by definition, blur(image × mask) / max(blur(mask), 0.002):
// however it is worked out, each radius (the blur's small, recursive and
// reduced kinds) gives those values, bit for bit.
TEST(ImageHelpers, BlurInsideIsTheWeightedBlurDividedByTheMasksBlur) {
    const int w = 97, h = 61;
    // Blue runs from -0.05 to 0.95, so a clamp at zero on either path would show as a difference.
    const Image img = imageOf(w, h, [](int x, int y) {
        return Pixel{0.5f + 0.45f * std::sin(0.37f * x + 0.11f * y), 0.3f + 0.2f * std::cos(0.23f * x * y),
                     float((x * 7 + y * 3) % 11) / 10 - 0.05f, 1};
    });
    const Image mask = imageOf(w, h, [](int x, int y) {
        // The mask is 1 up to 5 pixels from (40, 30), falls to 0 at 30 pixels and stays there, so
        // both the ramp and the floored divisor are compared.
        const float v = std::clamp(1.2f - std::hypot(x - 40.0f, y - 30.0f) / 25, 0.0f, 1.0f);
        return Pixel{v, v, v, 1};
    });
    static const qf::imaging::Context context;
    const auto pixels = [&](const Image& i) {
        // Float output keeps differences that rounding to 8 bits would hide.
        return context.render(i, img.extent(), qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB,
                              true);
    };
    for (const double radius : {1.5, 4.0, 12.0, 33.0}) {
        const Image want = qf::Kernels::normDiv().apply(
            img.extent(), {PR::blur(PR::times(img, mask), radius), PR::blur(mask, radius)});
        const auto a = pixels(PR::blurInside(img, mask, radius)), b = pixels(want);
        ASSERT_TRUE(a && b) << radius;
        int differ = 0;
        // A row holds four floats per pixel, alpha included. The comparison has no tolerance, and
        // a NaN counts as differing even when both sides have it.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 4 * w; ++x) differ += a->row<float>(y)[x] != b->row<float>(y)[x];
        EXPECT_EQ(differ, 0) << "radius " << radius;
    }
}

TEST(ImageHelpers, BlendTimesScaledAndMaxOfFollowTheirExtents) {
    Image bg = flat(10, 10, 0.5f), top = flat(10, 10, 0.9f);
    EXPECT_TRUE(PR::blend({}, bg, flat(10, 10, 1)).isSameAs(bg));
    EXPECT_FLOAT_EQ(at(PR::blend(top, bg, flat(10, 10, 0)), 3, 3).r, 0.5f);
    EXPECT_FLOAT_EQ(at(PR::blend(top, bg, flat(10, 10, 1)), 3, 3).r, 0.9f);
    // Neither the shifted top nor the larger mask may widen the result beyond the background.
    EXPECT_EQ(PR::blend(top.translated(5, 0), bg, flat(20, 20, 1)).extent(), bg.extent());

    EXPECT_EQ(PR::times(bg, flat(40, 40, 0.5f)).extent(), bg.extent());
    EXPECT_FLOAT_EQ(at(PR::times(bg, flat(40, 40, 0.5f)), 1, 1).r, 0.25f);

    // Only colour is multiplied, 0.5 × 1.5 = 0.75; alpha stays 1.
    Pixel s = at(PR::scaled(bg, 1.5), 2, 2);
    EXPECT_FLOAT_EQ(s.r, 0.75f);
    EXPECT_FLOAT_EQ(s.a, 1.0f);

    // An empty image is the neutral operand, so a maximum can be gathered starting from nothing.
    EXPECT_FALSE(PR::maxOf({}, {}));
    EXPECT_TRUE(PR::maxOf(bg, {}).isSameAs(bg));
    EXPECT_TRUE(PR::maxOf({}, bg).isSameAs(bg));
    EXPECT_FLOAT_EQ(at(PR::maxOf(bg, top), 0, 0).r, 0.9f);
}
