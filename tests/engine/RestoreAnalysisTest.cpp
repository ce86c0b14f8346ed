#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SyntheticPrints.h"
#include "engine/restore/RestoreAnalysis.h"

using namespace synth;
using qf::RestoreOld;
namespace R = qf::Restorer;

namespace {

// Linear values whose sRGB encoding is noise-free grey `e`, with `count`
// single-pixel black specks spread on a regular grid.
Image dusty(int side, float e, int count) {
    const float lin = std::pow(e, 2.2f);
    const int step = side * side / std::max(count, 1);
    return imageOf(side, side, [=](int x, int y) {
        const int i = y * side + x;
        const bool speck = count > 0 && i % step == step / 2 && x > 1 && x < side - 2 && y > 1 && y < side - 2 &&
                           i / step < count;
        return speck ? Pixel{0, 0, 0, 1} : Pixel{lin, lin, lin, 1};
    });
}

}  // namespace

TEST(RestoreAnalysis, PercentileTruncatesItsIndex) {
    EXPECT_EQ(R::percentile({}, 0.5), 0.0);
    EXPECT_EQ(R::percentile({3, 1, 2}, 0.5), 2.0);
    EXPECT_EQ(R::percentile({3, 1, 2}, 0.99), 2.0);
    EXPECT_EQ(R::percentile({3, 1, 2}, 1.0), 3.0);
    EXPECT_EQ(R::percentile({3, 1, 2}, -1.0), 1.0);
}

TEST(RestoreAnalysis, UniformGreyHasNoRangeAndSuggestsFullRecoveryInGrey) {
    const Image grey = flat(120, 80, Pixel{0.18f, 0.18f, 0.18f, 1});
    const auto a = R::analyse(grey);
    ASSERT_TRUE(a);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(a->lo[c], 0.18, 1e-5);
        EXPECT_NEAR(a->hi[c], 0.18, 1e-5);
        EXPECT_EQ(a->gamma[c], 1.0);
    }
    EXPECT_NEAR(a->spread, 0, 1e-6);
    EXPECT_NEAR(a->spreadAfter, 0, 1e-6);
    EXPECT_NEAR(a->chroma, 0, 1e-6);
    EXPECT_NEAR(a->warmth, 0, 1e-6);

    const auto s = R::suggest(grey);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->amount, 100);
    EXPECT_EQ(s->yellow, 0);
    EXPECT_EQ(s->contrast, 35);
    EXPECT_EQ(s->tone, RestoreOld::Tone::grey);
    // A clean, noise-free scan: no scratches, the usual mark size, no grain.
    EXPECT_EQ(s->scratches, 0);
    EXPECT_EQ(s->markSize, 30);
    EXPECT_EQ(s->grain, 0);
    EXPECT_TRUE(s->protectDetail);
    EXPECT_EQ(s->sharpen, 25);
    EXPECT_EQ(s->faces, 25);
    EXPECT_EQ(R::suggestionNote(s), QString::fromUtf8("Nhận ra ảnh đen trắng: đưa về xám trung tính."));
}

TEST(RestoreAnalysis, ACastRaisesTheAmountAndAWarmFadedPrintReadsAsSepia) {
    // The same faded ramp in every channel, with blue squeezed by `blueScale`.
    auto ramp = [](float blueScale) {
        return imageOf(200, 100, [=](int x, int) {
            const float v = 0.02f + 0.48f * x / 199;
            return Pixel{v, v, v * blueScale, 1};
        });
    };
    const auto neutral = R::analyse(ramp(1)), cast = R::analyse(ramp(0.85f));
    ASSERT_TRUE(neutral && cast);
    auto gap = [](const qf::RestoreAnalysis& a) {
        double lo = 1e9, hi = -1e9;
        for (int c = 0; c < 3; ++c) lo = std::min(lo, a.hi[c] - a.lo[c]), hi = std::max(hi, a.hi[c] - a.lo[c]);
        return hi - lo;
    };
    EXPECT_NEAR(gap(*neutral), 0, 1e-6);
    EXPECT_GT(gap(*cast), 0.05);
    const auto sn = R::suggest(ramp(1)), sc = R::suggest(ramp(0.85f));
    ASSERT_TRUE(sn && sc);
    EXPECT_GT(sn->amount, 40);
    EXPECT_LT(sc->amount, 100);
    // 200 × the gap between the widest and narrowest channel, less what the darker blue took off the spread.
    EXPECT_NEAR(sc->amount - sn->amount, 200 * gap(*cast) + 160 * (neutral->spread - cast->spread), 1.0);

    const Image warm = ramp(0.5f);
    EXPECT_GT(R::analyse(warm)->warmth, 0.035);
    const auto sw = R::suggest(warm);
    ASSERT_TRUE(sw);
    EXPECT_EQ(sw->tone, RestoreOld::Tone::sepia);
    EXPECT_EQ(R::suggestionNote(sw), QString::fromUtf8("Nhận ra ảnh nâu sepia: giữ tông nâu, bỏ ố."));
}

TEST(RestoreAnalysis, FewMidtonesKeepNeutralGammas) {
    // Black and white halves only, two rows: no midtones to measure a cast on.
    const Image img = imageOf(100, 2, [](int x, int) {
        const float v = x < 50 ? 0.0f : 1.0f;
        return Pixel{v, v * 0.8f, v * 0.5f, 1};
    });
    const auto a = R::analyse(img);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->gamma, (std::array<double, 3>{1, 1, 1}));
    const auto s = R::suggest(img);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->yellow, 0);
}

TEST(RestoreAnalysis, SpecksAndNoiseAreCountedOnTheCentralSquare) {
    EXPECT_EQ(R::noiseAndSpecks(dusty(200, 0.5f, 0)), (R::NoiseAndSpecks{0, 0}));

    // About 0.1 % of the Laplacian values far above the (zero) noise: each
    // one-pixel speck lifts itself and its four neighbours above the limit.
    const Image dust = dusty(200, 0.5f, 8);
    const auto ns = R::noiseAndSpecks(dust);
    EXPECT_EQ(ns.noise, 0);
    EXPECT_NEAR(ns.specks, 8 * 5 / (198.0 * 198.0), 1e-9);
    const auto s = R::suggest(dust);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->scratches, 35);
    EXPECT_EQ(s->markSize, 45);

    // Grainy scans suggest grain smoothing.
    std::mt19937 rng(3);
    std::normal_distribution<float> n(0, 0.02f);
    const Image grainy = imageOf(200, 200, [&](int, int) {
        const float v = std::pow(std::clamp(0.5f + n(rng), 0.0f, 1.0f), 2.2f);
        return Pixel{v, v, v, 1};
    });
    const auto g = R::noiseAndSpecks(grainy);
    EXPECT_GT(g.noise, 0.01);
    EXPECT_GT(R::suggest(grainy)->grain, 0);

    // Too small a square to measure.
    EXPECT_EQ(R::noiseAndSpecks(dusty(4, 0.5f, 1)), (R::NoiseAndSpecks{0, 0}));
    EXPECT_EQ(R::noiseAndSpecks(flat(4, 300, Pixel{0.2f, 0.2f, 0.2f, 1})), (R::NoiseAndSpecks{0, 0}));
}

TEST(RestoreAnalysis, AnImageWithoutPixelsGivesNoSuggestionAndKeepsTheSettings) {
    for (const Image& img : {Image(), Image::empty(), Image::constantColor({0.3f, 0.3f, 0.3f, 1})}) {
        EXPECT_FALSE(R::pixels(img, 256, 0));
        EXPECT_FALSE(R::analyse(img));
        EXPECT_FALSE(R::suggest(img));
        EXPECT_EQ(R::noiseAndSpecks(img), (R::NoiseAndSpecks{0, 0}));
    }
    EXPECT_EQ(R::suggestionNote(std::nullopt),
              QString::fromUtf8("Không đo được ảnh này nên thiết lập phục hồi được giữ nguyên."));
}

TEST(RestoreAnalysis, PixelsAreASmallLinearCopyWithoutNonFiniteValues) {
    const Image big = imageOf(1000, 500, [](int x, int y) {
        if (x == 500 && y == 250) return Pixel{NAN, INFINITY, 0.5f, 1};
        return Pixel{0.25f, 0.5f, 0.75f, 1};
    });
    const auto copy = R::pixels(big.translated(-300, 40), 256, 1.5);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->w, 256);
    EXPECT_EQ(copy->h, 128);
    for (float v : copy->px) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(copy->px[4 * (10 * 256 + 10) + 1], 0.5f, 1e-4);
    // Never enlarged.
    const auto small = R::pixels(flat(30, 20, Pixel{0.1f, 0.1f, 0.1f, 1}), 256, 0);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->w, 30);
    EXPECT_EQ(small->h, 20);
    // An analysis of a print with a non-finite pixel still sorts and measures.
    EXPECT_TRUE(R::analyse(big));
}
