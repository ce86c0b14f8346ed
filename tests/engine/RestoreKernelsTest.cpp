#include <gtest/gtest.h>

#include <cmath>

#include "SyntheticPrints.h"
#include "engine/restore/RestoreKernels.h"

using namespace synth;
namespace K = qf::Kernels;
using qf::imaging::Rect;

namespace {

const Rect kOne{0, 0, 1, 1};

Image px(float r, float g, float b) { return flat(1, 1, Pixel{r, g, b, 1}); }
Pixel run(const qf::imaging::ColorKernel& k, std::vector<Image> inputs) {
    EXPECT_TRUE(k.isValid());
    return read(k.apply(kOne, inputs)).at(0, 0);
}
float encLuma(const Pixel& p) { return std::pow(luma(p), 1 / 2.2f); }

}  // namespace

TEST(RestoreKernels, RestoreToneIsNeutralWithoutBendAndBendsAnSCurveKeepingHue) {
    Pixel grey = run(K::restoreTone({1, 1, 1}, 0), {px(0.18f, 0.18f, 0.18f)});
    EXPECT_NEAR(grey.r, 0.18f, 1e-5);
    EXPECT_NEAR(grey.b, 0.18f, 1e-5);
    EXPECT_FLOAT_EQ(run(K::restoreTone({1, 1, 1}, 0), {px(-0.2f, 0.3f, 0.3f)}).r, 0.0f);

    // Below 0.5 in the gamma domain darker, above brighter; channel ratios kept.
    const Pixel darkIn{0.05f, 0.04f, 0.02f, 1}, brightIn{0.6f, 0.5f, 0.4f, 1};
    const Pixel dark = run(K::restoreTone({1, 1, 1}, 1), {px(darkIn.r, darkIn.g, darkIn.b)});
    const Pixel bright = run(K::restoreTone({1, 1, 1}, 1), {px(brightIn.r, brightIn.g, brightIn.b)});
    EXPECT_LT(encLuma(dark), encLuma(darkIn));
    EXPECT_GT(encLuma(bright), encLuma(brightIn));
    EXPECT_NEAR(dark.r / dark.b, darkIn.r / darkIn.b, 1e-4);
    EXPECT_NEAR(bright.g / bright.r, brightIn.g / brightIn.r, 1e-4);

    // Per-channel powers: a gamma below 1 lifts that channel.
    const Pixel lifted = run(K::restoreTone({1, 1, 0.5f}, 0), {px(0.25f, 0.25f, 0.25f)});
    EXPECT_GT(lifted.b / lifted.r, 1.9f);
}

TEST(RestoreKernels, RestoreToneGivesARowWhatItGivesEachPixelAlone) {
    // Rows are worked several pixels at once; past the tone tables' range
    // (below 2^-24, from 256 on, negative) the formula is taken instead.
    std::vector<Pixel> row;
    for (int i = 0; i < 37; ++i) {
        const float t = float(i) / 36;
        row.push_back(i % 9 == 4   ? Pixel{1e-9f, 300.0f, -0.2f, 1}
                      : i % 9 == 7 ? Pixel{0, 0, 0, 1}
                                   : Pixel{0.9f * t, 0.5f + 0.4f * std::sin(5 * t), 1.2f - t, i % 5 == 2 ? 0.5f : 1.0f});
    }
    const Image wide = imageOf(37, 1, [&](int x, int) { return row[x]; });
    struct Case {
        std::array<float, 3> gam;
        float bend;
    } cases[] = {{{1.3f, 0.9f, 1.1f}, 0}, {{1, 1, 1}, 0.8f}, {{1.2f, 1, 0.8f}, 0.5f}};
    for (const Case& c : cases) {
        const auto k = K::restoreTone(c.gam, c.bend);
        const Pixels all = read(k.apply(wide.extent(), {wide}));
        for (int x = 0; x < 37; ++x) {
            const Pixel one = run(k, {flat(1, 1, row[x])}), got = all.at(x, 0);
            EXPECT_EQ(got.r, one.r) << x;
            EXPECT_EQ(got.g, one.g) << x;
            EXPECT_EQ(got.b, one.b) << x;
            EXPECT_EQ(got.a, one.a) << x;
        }
    }
}

TEST(RestoreKernels, TonedRegrainAndLineKey) {
    const Pixel sepia = run(K::toned({1.22f, 0.97f, 0.68f}), {px(0.1f, 0.5f, 0.2f)});
    const float l = luma({0.1f, 0.5f, 0.2f, 1});
    EXPECT_NEAR(sepia.r, l * 1.22f, 1e-6);
    EXPECT_NEAR(sepia.b, l * 0.68f, 1e-6);

    // The grain lent to the fill is limited, and the fill never goes negative.
    const Pixel g = run(K::regrain(0.08f), {px(0.5f, 0.5f, 0.02f), px(0.9f, 0.53f, 0.0f), px(0.5f, 0.5f, 0.5f)});
    EXPECT_NEAR(g.r, 0.58f, 1e-6);
    EXPECT_NEAR(g.g, 0.53f, 1e-6);
    EXPECT_FLOAT_EQ(g.b, 0.0f);

    struct Case {
        float along, across, want;
    } cases[] = {{0.9f, 0.1f, 1.0f}, {0.5f, 0.2f, 0.0f}, {0.7f, 0.225f, 0.5f}};
    for (const auto& c : cases) {
        const Pixel v = run(K::lineKey(), {px(c.along, c.along, c.along), px(c.across, c.across, c.across)});
        EXPECT_NEAR(v.r, c.want, 1e-5) << c.along << " " << c.across;
        EXPECT_FLOAT_EQ(v.a, 1.0f);
    }
}

TEST(RestoreKernels, LoneMarkKeepsIsolatedMarksAndDropsLinesInACrowd) {
    struct Case {
        float mark, line, crowd, want;
    } cases[] = {
        {0.8f, 0.0f, 0.05f, 0.8f},   // crowd below the limit: the mark as it is
        {0.8f, 1.0f, 0.10f, 0.8f},   // a line among a few marks stays
        {0.8f, 0.0f, 0.16f, 0.0f},   // a speck in a busy area goes
        {0.8f, 1.0f, 0.30f, 0.0f},   // at 5 × limit even a line goes (gaps between lines of print)
    };
    for (const auto& c : cases) {
        const Pixel v = run(K::loneMark(0.06f), {px(c.mark, c.mark, c.mark), px(c.line, c.line, c.line),
                                                 px(c.crowd, c.crowd, c.crowd)});
        EXPECT_NEAR(v.r, c.want, 1e-5) << c.mark << " " << c.line << " " << c.crowd;
    }
}

TEST(RestoreKernels, MarkKeysCompareLuminanceWithTheSurroundings) {
    // Bright: (0.5 − 0.25)/0.5 = 0.5 over a floor of 0.25, times 2 → 0.5.
    EXPECT_NEAR(run(K::brightKey(2, 0.25f), {px(0.5f, 0.5f, 0.5f), px(0.25f, 0.25f, 0.25f)}).r, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(run(K::brightKey(6, 0.25f), {px(0.2f, 0.2f, 0.2f), px(0.4f, 0.4f, 0.4f)}).r, 0.0f);
    // Dark: (0.4 − 0.1)/0.4 = 0.75 over 0.25 → clamped to 1; the ceiling cuts what is far darker.
    EXPECT_FLOAT_EQ(run(K::darkKey(6, 0.25f, 10), {px(0.1f, 0.1f, 0.1f), px(0.4f, 0.4f, 0.4f)}).r, 1.0f);
    EXPECT_FLOAT_EQ(run(K::darkKey(6, 0.25f, 0.5f), {px(0.1f, 0.1f, 0.1f), px(0.4f, 0.4f, 0.4f)}).r, 0.0f);
    // Flat: equal blurs are flat (1); a 30 % difference is texture (0).
    EXPECT_FLOAT_EQ(run(K::flatArea(4), {px(0.3f, 0.3f, 0.3f), px(0.3f, 0.3f, 0.3f)}).r, 1.0f);
    EXPECT_FLOAT_EQ(run(K::flatArea(4), {px(0.39f, 0.39f, 0.39f), px(0.3f, 0.3f, 0.3f)}).r, 0.0f);
}
