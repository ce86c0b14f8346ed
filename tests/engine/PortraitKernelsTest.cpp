// The portrait kernels on single pixels: the hue colour function, the
// recolouring, detail mix, darkening, brush refinement and key limits, the
// warp kernels, and parameters that are not numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "RenderTestImages.h"
#include "imaging/Context.h"
#include "engine/portrait/PortraitKernels.h"

using namespace qf;
using imaging::Color;
using imaging::Image;
using imaging::Pixel;
using rendertest::at;
using rendertest::imageOf;

namespace {

Image pixel(Pixel p) {
    return imageOf(1, 1, [p](int, int) { return p; });
}

Pixel run1(const imaging::ColorKernel& k, std::initializer_list<Pixel> inputs) {
    std::vector<Image> images;
    for (const Pixel& p : inputs) images.push_back(pixel(p));
    const Image out = k.apply({0, 0, 1, 1}, images);
    EXPECT_TRUE(out);
    return at(out, 0, 0);
}

}  // namespace

TEST(PortraitKernelsTest, HueColourWrapsAndHasKnownCorners) {
    struct Row {
        double hue, sat, other;
    };
    for (const Row& r : {Row{370, 0.7, 10}, Row{-30, 0.4, 330}, Row{720, 1, 0}}) {
        const Color a = Kernels::rgb(r.hue, r.sat), b = Kernels::rgb(r.other, r.sat);
        EXPECT_NEAR(a.r, b.r, 1e-6) << r.hue;
        EXPECT_NEAR(a.g, b.g, 1e-6) << r.hue;
        EXPECT_NEAR(a.b, b.b, 1e-6) << r.hue;
    }
    for (double hue : {0.0, 123.0, 359.0}) {
        const Color grey = Kernels::rgb(hue, 0);
        EXPECT_NEAR(grey.r, 0.2176, 1e-3);
        EXPECT_NEAR(grey.g, 0.2176, 1e-3);
        EXPECT_NEAR(grey.b, 0.2176, 1e-3);
    }
    const Color red = Kernels::rgb(0, 1);
    EXPECT_NEAR(red.r, 1, 1e-6);
    EXPECT_NEAR(red.g, 0, 1e-6);
    EXPECT_NEAR(red.b, 0, 1e-6);
}

TEST(PortraitKernelsTest, ColourKernelsFollowTheirFormulas) {
    const Pixel p{0.4f, 0.3f, 0.2f, 1};
    const float l = imaging::luminance(p);

    // A black target gives black; a target keeps the pixel's luminance.
    const Pixel black = run1(Kernels::recolor({0, 0, 0, 1}, 0), {p});
    EXPECT_FLOAT_EQ(black.r + black.g + black.b, 0);
    const Pixel blue = run1(Kernels::recolor(Kernels::rgb(240, 0.8), 1), {p});
    EXPECT_NEAR(imaging::luminance(blue), 2 * l, 1e-4);
    EXPECT_GT(blue.b, blue.r);

    // Detail mix: keep 0 is the wide blur; mid = low with keep 1 is the image.
    const Pixel low{0.1f, 0.1f, 0.1f, 1}, mid{0.2f, 0.25f, 0.3f, 1};
    const Pixel wide = run1(Kernels::detailMix(0), {p, low, mid});
    EXPECT_FLOAT_EQ(wide.r, low.r);
    const Pixel same = run1(Kernels::detailMix(1), {p, mid, mid});
    EXPECT_NEAR(same.g, p.g, 1e-6);

    // Blacken: k 0 keeps the pixel; k 1 takes the luminance to 0.012 + 0.15 l.
    EXPECT_NEAR(run1(Kernels::blacken(0), {p}).b, p.b, 1e-6);
    EXPECT_NEAR(imaging::luminance(run1(Kernels::blacken(1), {p})), 0.012f + 0.15f * l, 1e-4);

    // Refine: green (erased) gives 0, red (painted) gives 1, whatever the mask.
    EXPECT_FLOAT_EQ(run1(Kernels::refine(), {{1, 1, 1, 1}, {0, 1, 0, 1}}).r, 0);
    EXPECT_FLOAT_EQ(run1(Kernels::refine(), {{0, 0, 0, 1}, {1, 0, 0, 1}}).r, 1);

    // darkKey with ceiling 3 never cuts: a black pixel on white keeps weight 1.
    EXPECT_FLOAT_EQ(run1(Kernels::darkKey(4, 0.06f, 3.0f), {{0, 0, 0, 1}, {1, 1, 1, 1}}).r, 1);

    // Saturation shift −1 gives grey at the pixel's luminance.
    const Pixel grey = run1(Kernels::satShift(-1), {p});
    EXPECT_NEAR(grey.r, l, 1e-6);
    EXPECT_NEAR(grey.b, l, 1e-6);

    // Dodge and burn: red lifts by 2^k, green lowers.
    EXPECT_NEAR(run1(Kernels::dodgeBurn(0.5), {p, {1, 0, 0, 1}}).r, p.r * std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(run1(Kernels::dodgeBurn(0.5), {p, {0, 1, 0, 1}}).r, p.r / std::sqrt(2.0f), 1e-5);
}

namespace {

// A row for the kernels that work several pixels at a time: odd pixels at
// every place in a group of eight, among a sweep of colours through the skin
// windows; its length is no multiple of 8.
struct OddRow {
    int width = 0;
    std::function<Pixel(int)> pixelAt;
};
OddRow oddRow() {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Pixel> odd = {
        {0.45f, 0.25f, 0.16f, 1}, {0.6f, 0.38f, 0.27f, 1},  // skin
        {0, 0, 0, 1},         {-0.0f, 0.2f, 0.1f, 1},     {-0.3f, 0.5f, 0.4f, 1},  // black, below black
        {nan, 0.3f, 0.2f, 1}, {0.3f, nan, 0.2f, 1},       {inf, 0.2f, 0.1f, 1},   // not numbers, infinite
        {1e30f, 0.2f, 0.1f, 1}, {1.6f, 1.1f, 0.9f, 1},    {1e-40f, 1e-30f, 0, 1},  // huge, bright, tiny
    };
    const int w = 8 * int(odd.size()) + 8 * 40 + 5;
    return {w, [odd, w](int x) -> Pixel {
                if (x < 8 * int(odd.size()) && x % 9 == 0) return odd[size_t(x / 8)];
                const float t = float(x) / float(w);
                return {0.05f + 0.9f * t, 0.03f + 0.5f * t * t, 0.02f + 0.3f * t * (1 - t), 1};
            }};
}

}  // namespace

// The skin-tone kernels work a row several pixels at a time: every pixel,
// wherever it falls in a row and whatever it holds, gets the weight the
// one-pixel reading gives, bit for bit.
TEST(PortraitKernelsTest, SkinToneOfARowIsEachPixelsOwn) {
    const OddRow row = oddRow();
    const int w = row.width;
    const auto& pixelAt = row.pixelAt;
    const Image in = rendertest::imageOf(w, 1, [&](int x, int) { return pixelAt(x); });
    static const imaging::Context context;
    for (const bool packed : {false, true}) {
        const imaging::ColorKernel& k = packed ? Kernels::withSkinTone() : Kernels::skinTone();
        const std::optional<imaging::Bitmap> out = context.render(k.apply(in.extent(), {in}), in.extent(),
                                                                  imaging::PixelFormat::RGBAf,
                                                                  imaging::Encoding::linearSRGB, true);
        ASSERT_TRUE(out);
        for (int x = 0; x < w; ++x) {
            const float want = Kernels::skinToneOf(pixelAt(x));
            const float got = out->row<float>(0)[4 * x + (packed ? 3 : 0)];
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << x << (packed ? " packed" : "");
            else EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                     << x << (packed ? " packed" : "") << ": " << got << " vs " << want;
        }
    }
}

// The garments' skin test works a row several pixels at a time and skips
// groups of eight its mask leaves black: every pixel, lit or black, gets
// what the one-pixel reading gives, bit for bit, untapped or tapped off skin.
TEST(PortraitKernelsTest, NotSkinOfARowIsEachPixelsOwn) {
    const OddRow row = oddRow();
    const int w = row.width;
    // Black over whole groups of eight and at single pixels, lit elsewhere
    // at several strengths.
    const auto maskAt = [](int x) {
        const bool black = (x / 8) % 5 == 3 || x % 7 == 2;
        return black ? 0.0f : 0.25f + 0.25f * float(x % 4);
    };
    const Image in = rendertest::imageOf(w, 1, [&](int x, int) { return row.pixelAt(x); });
    const Image m = rendertest::imageOf(w, 1, [&](int x, int) { return Pixel{maskAt(x), maskAt(x), maskAt(x), 1}; });
    // A probe off skin (at or above 0.5) leaves the test to be made.
    const Image offSkin = Image::constantColor({0.8, 0.8, 0.8, 1}).cropped(in.extent());
    static const imaging::Context context;
    for (const bool tapped : {false, true}) {
        const Image k = tapped ? Kernels::notSkinUnlessTapped().apply(in.extent(), {m, in, offSkin})
                               : Kernels::notSkin().apply(in.extent(), {m, in});
        const std::optional<imaging::Bitmap> out =
            context.render(k, in.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::linearSRGB, true);
        ASSERT_TRUE(out);
        for (int x = 0; x < w; ++x) {
            const float want = Kernels::notSkinOf(maskAt(x), row.pixelAt(x));
            const float got = out->row<float>(0)[4 * x];
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << x << (tapped ? " tapped" : "");
            else EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                     << x << (tapped ? " tapped" : "") << ": " << got << " vs " << want;
        }
    }
}

TEST(PortraitKernelsTest, ParametersThatAreNotNumbersGiveNoKernel) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(Kernels::recolor({nan, 0, 0, 1}, 0).isValid());
    EXPECT_FALSE(Kernels::recolor(Kernels::rgb(10, 1), inf).isValid());
    EXPECT_FALSE(Kernels::detailMix(nan).isValid());
    EXPECT_FALSE(Kernels::satShift(inf).isValid());
    EXPECT_FALSE(Kernels::dodgeBurn(nan).isValid());
    EXPECT_FALSE(Kernels::remap(nan).isValid());
    // An image through an invalid kernel is absent, so the step keeps its input.
    EXPECT_FALSE(Kernels::gloss(nan).apply({0, 0, 1, 1}, {pixel({1, 1, 1, 1}), pixel({1, 1, 1, 1})}));
}

TEST(PortraitKernelsTest, RemapMovesByTheFieldScaledAndKeepHoldsStill) {
    // A horizontal ramp; the field asks every pixel to read 2 pixels to the right.
    const Image ramp = imageOf(16, 4, [](int x, int) { return Pixel{float(x), 0, 0, 1}; });
    const Image field = imageOf(16, 4, [](int, int) { return Pixel{0.2f, 0, 0, 1}; });
    const imaging::Rect e = ramp.extent();
    const auto roi = [](int, const imaging::Rect& d) { return imaging::Rect{d.x - 4, d.y - 4, d.width + 8, d.height + 8}; };
    const Image moved = Kernels::remap(10).apply(e, {ramp.clampedToExtent(), field}, roi);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(at(moved, 5, 1).r, 7, 1e-4);
    const Image still = imageOf(16, 4, [](int, int) { return Pixel{0, 0, 0, 1}; });
    const Image kept = Kernels::remapKeep(10).apply(e, {ramp.clampedToExtent(), field, still}, roi);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(at(kept, 5, 1).r, 5, 1e-4);
}
