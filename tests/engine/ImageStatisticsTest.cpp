// Image statistics, auto tone, face patches, colours and sharpness on small
// buffers whose answers are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/analysis/ColorMath.h"
#include "engine/source/ImageAnalyzer.h"

using namespace qf;

namespace {

PixelBuffer buffer(int w, int h, std::function<std::array<float, 3>(int x, int y)> f) {
    PixelBuffer b;
    b.width = w, b.height = h;
    b.pixels.resize(std::size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = f(x, y);
            float* p = b.pixels.data() + (y * w + x) * 4;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 1;
        }
    return b;
}

PixelBuffer flatBuffer(int w, int h, float r, float g, float b) {
    return buffer(w, h, [=](int, int) { return std::array<float, 3>{r, g, b}; });
}

}  // namespace

TEST(ImageStats, EmptyOnePixelAndClippedBuffers) {
    const ImageStats empty = ImageAnalyzer::stats(PixelBuffer{});
    EXPECT_EQ(empty.p50, 0);
    EXPECT_EQ(empty.castR, 1);
    EXPECT_EQ(empty.castB, 1);
    EXPECT_FALSE(empty.lean);

    const ImageStats one = ImageAnalyzer::stats(flatBuffer(1, 1, 0.2f, 0.2f, 0.2f));
    for (double p : {one.p1, one.p5, one.p95, one.p99, one.p05, one.p10, one.p90, one.p98, one.p995})
        EXPECT_EQ(p, one.p50);
    EXPECT_EQ(one.meanSaturation, 0);
    EXPECT_EQ(one.skin + one.sky + one.foliage, 0);

    // Linear 2 clips, has a luma above 1 and is grey for HSL.
    const ImageStats hot = ImageAnalyzer::stats(flatBuffer(1, 1, 2, 2, 2));
    EXPECT_EQ(hot.clippedHighlights, 1);
    EXPECT_NEAR(hot.p50, 1.353, 0.001);
    EXPECT_EQ(hot.meanSaturation, 0);
}

TEST(ImageStats, PercentileIndicesSkyRowsAndNonFiniteSamples) {
    // 101 pixels in one row, luma rising with x: p50 is index 50, p05 index 0.
    const PixelBuffer ramp = buffer(101, 1, [](int x, int) {
        const float v = float(colormath::linear(x / 100.0));
        return std::array<float, 3>{v, v, v};
    });
    const ImageStats s = ImageAnalyzer::stats(ramp);
    EXPECT_NEAR(s.p50, 0.5, 1e-6);
    EXPECT_NEAR(s.p05, 0.0, 1e-6);

    // Height 5: only rows 0 and 1 can be sky.
    const float r = float(colormath::linear(0.4)), g = float(colormath::linear(0.6)), b = float(colormath::linear(0.95));
    const ImageStats sky = ImageAnalyzer::stats(flatBuffer(1, 5, r, g, b));
    EXPECT_NEAR(sky.sky, 2.0 / 5, 1e-9);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ImageStats bad = ImageAnalyzer::stats(
        buffer(4, 4, [&](int x, int) { return x == 0 ? std::array<float, 3>{nan, nan, nan} : std::array<float, 3>{0.5f, 0.5f, 0.5f}; }));
    EXPECT_TRUE(std::isfinite(bad.mean));
    EXPECT_TRUE(std::isfinite(bad.p50));
    EXPECT_EQ(bad.p05, 0);
}

TEST(ImageStats, PercentilesAreRanksOfTheSortedLumasInAnyPixelOrder) {
    // Scrambled levels with repeats, on sizes where several ranks share an
    // index (7 pixels) and where they are all apart (997 pixels).
    for (int n : {7, 997}) {
        std::uint32_t seed = 12345;
        const PixelBuffer scrambled = buffer(n, 1, [&](int, int) {
            seed = seed * 1664525u + 1013904223u;
            const float v = float(colormath::linear(double(seed >> 24) / 255.0));
            return std::array<float, 3>{v, v, v};
        });
        std::vector<double> lumas;
        for (int x = 0; x < n; ++x) {
            const float* p = scrambled.pixel(x, 0);
            lumas.push_back(
                colormath::luma(colormath::encodeSample(p[0]), colormath::encodeSample(p[1]), colormath::encodeSample(p[2])));
        }
        std::sort(lumas.begin(), lumas.end());
        const ImageStats s = ImageAnalyzer::stats(scrambled);
        const std::pair<double, double> table[] = {{0.005, s.p05}, {0.01, s.p1}, {0.05, s.p5}, {0.1, s.p10},
                                                   {0.5, s.p50},   {0.9, s.p90}, {0.95, s.p95}, {0.98, s.p98},
                                                   {0.99, s.p99},  {0.995, s.p995}};
        for (const auto& [q, got] : table)
            EXPECT_EQ(got, lumas[std::size_t(q * double(n - 1))]) << "n " << n << ", rank " << q;
    }
}

TEST(ImageStats, SampleEncodeFollowsTheCurveEverywhere) {
    // Dense over 0..1 (both sides of the linear toe), then beyond 1 and the
    // values that count as 0.
    double worst = 0;
    for (int i = 0; i <= 2000000; ++i) {
        const float v = float(i) / 2000000;
        worst = std::max(worst, std::abs(colormath::encodeSample(v) - colormath::encode(v)));
    }
    EXPECT_LT(worst, 1e-6);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, double> table[] = {{1.0f, 1.0}, {2.0f, colormath::encode(2.0)}, {3.4028e38f, colormath::encode(3.4028e38f)},
                                              {-0.5f, 0.0}, {nan, 0.0}, {inf, 0.0}, {-inf, 0.0}};
    for (const auto& [v, want] : table) EXPECT_NEAR(colormath::encodeSample(v), want, 1e-9 * std::max(1.0, want)) << v;
}

TEST(AutoTone, TableOfSuggestions) {
    ImageStats s;
    s.p99 = 0.85, s.p50 = 0.15, s.clippedHighlights = 0.001;
    s.p05 = 0.05, s.p10 = 0.1, s.p90 = 0.7;
    // No faces, bright top, dark middle: 0.25 EV (rounded to 0.25).
    EXPECT_EQ(AutoTone::suggest(s, {}).exposure, 0.25);

    // Narrow faces count as none.
    ImageStats narrow = s;
    narrow.faces = {FaceInfo{QRectF(0, 0, 0.01, 0.01), 0.1, 0, 0}};
    EXPECT_EQ(AutoTone::suggest(narrow, {}).exposure, 0.25);

    // Faces at 0.3 and 0.5: the upper median 0.5 asks for nothing.
    ImageStats faces = s;
    faces.faces = {FaceInfo{QRectF(0, 0, 0.1, 0.1), 0.3, 0, 0}, FaceInfo{QRectF(0.5, 0, 0.1, 0.1), 0.5, 0, 0}};
    EXPECT_EQ(AutoTone::suggest(faces, {}).exposure, 0);
    faces.clippedHighlights = 0.06;
    EXPECT_EQ(AutoTone::suggest(faces, {}).exposure, -0.2);

    // A very dark face is capped at 0.5; with people in the frame the people
    // exposure takes 1.2 × 0.5 = 0.6 and the frame keeps 35 %: round20(0.175) = 0.2.
    ImageStats dark = s;
    dark.faces = {FaceInfo{QRectF(0, 0, 0.1, 0.1), 0.02, 0, 0}};
    dark.peopleCoverage = 0.1;
    const AutoTone t = AutoTone::suggest(dark, {});
    EXPECT_EQ(t.peopleExposure, 0.6);
    EXPECT_EQ(t.exposure, 0.2);
    EXPECT_EQ(t.whites, 0);
    EXPECT_EQ(t.saturation, 0);
    EXPECT_EQ(t.clarity, 0);

    // Heavy clipping: highlights −40.
    ImageStats clipped = s;
    clipped.clippedHighlights = 0.04;
    EXPECT_EQ(AutoTone::suggest(clipped, {}).highlights, -40);
}

TEST(AutoTone, ShadowBlackContrastDehazeAndVibranceSuggestions) {
    // A bright, unclipped frame without faces: no exposure change, so the
    // percentiles reach the rules as they are.
    struct Case {
        const char* what;
        double p05, p10, p90, clippedShadows, meanSaturation;
        double blacks, shadows, contrast, dehaze, vibrance;
    };
    const Case cases[] = {
        {"lifted blacks are pulled down", 0.1, 0.2, 0.8, 0, 0.3, -10, 0, 0, 0, 0},
        {"clipped shadows are lifted, deep shadows opened", 0.02, 0.05, 0.7, 0.03, 0.3, 12, 21, 0, 0, 0},
        {"a flat, hazy frame", 0.2, 0.3, 0.6, 0, 0.3, -15, 0, 12, 8, 0},
        {"a dull frame gets vibrance", 0.05, 0.1, 0.8, 0, 0.1, 0, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        ImageStats s;
        s.p99 = 0.9, s.p50 = 0.5;
        s.p05 = c.p05, s.p10 = c.p10, s.p90 = c.p90;
        s.clippedShadows = c.clippedShadows, s.meanSaturation = c.meanSaturation;
        const AutoTone t = AutoTone::suggest(s, {});
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.exposure, 0);
        EXPECT_EQ(t.blacks, c.blacks);
        EXPECT_EQ(t.shadows, c.shadows);
        EXPECT_EQ(t.contrast, c.contrast);
        EXPECT_EQ(t.dehaze, c.dehaze);
        EXPECT_EQ(t.vibrance, c.vibrance);
    }
}

TEST(AutoTone, HighlightGuardHoldsBackAnExposureThatWouldBlowThePicture) {
    ImageStats s;
    s.p99 = 0.3, s.p50 = 0.1, s.p05 = 0.02, s.p10 = 0.05, s.p90 = 0.25;
    // Half the pixels sit below clipping at 0.8 linear: 0.6 EV would blow them.
    std::vector<float> maxLinear(1000, 0.05f);
    std::fill(maxLinear.begin() + 500, maxLinear.end(), 0.8f);
    const AutoTone guarded = AutoTone::suggest(s, maxLinear);
    const AutoTone free = AutoTone::suggest(s, {});
    EXPECT_LT(guarded.exposure, free.exposure);
    EXPECT_LE(guarded.exposure, 1.0);
}

TEST(FaceInfo, PatchBoundsAndDroppedRectangles) {
    // Columns 2..7 and rows 2..8 of a 10 × 10 buffer: mark them and check the mean.
    const PixelBuffer b = buffer(10, 10, [](int x, int y) {
        const bool in = x >= 2 && x <= 7 && y >= 2 && y <= 8;
        const float v = in ? 1.0f : 0.0f;
        return std::array<float, 3>{v, v, v};
    });
    const auto info = ImageAnalyzer::faceInfo({QRectF(0, 0, 1, 1), QRectF(0.5, 0.5, 0.05, 0.05)}, b);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NEAR(info[0].luma, 1.0, 1e-9);
    EXPECT_EQ(info[0].rect, QRectF(0, 0, 1, 1));
}

TEST(DominantColors, SamplingSharesAndNames) {
    EXPECT_TRUE(ImageAnalyzer::dominantColors(flatBuffer(2, 2, 0.5f, 0.1f, 0.1f), 5).empty());
    const auto one = ImageAnalyzer::dominantColors(flatBuffer(100, 60, 0.5f, 0.1f, 0.1f), 5);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].id, 0);
    EXPECT_EQ(one[0].share, 1);
    // Two halves of equal share stay in id order.
    const auto two = ImageAnalyzer::dominantColors(
        buffer(100, 60, [](int, int y) { return y < 30 ? std::array<float, 3>{1, 0, 0} : std::array<float, 3>{0, 0, 1}; }),
        2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_LT(two[0].id, two[1].id);

    const std::vector<std::pair<std::array<double, 3>, const char*>> names{
        {{0.5, 0.5, 0.5}, "xám"},   {{0.7, 0.7, 0.7}, "xám sáng"}, {{0.95, 0.95, 0.95}, "trắng"},
        {{1, 0, 0}, "đỏ"},          {{0.6, 0.3, 0.1}, "nâu"},      {{1, 0.6, 0.2}, "cam"},
        {{0.2, 0.4, 0.9}, "xanh dương"}};
    for (const auto& [rgb, name] : names) EXPECT_EQ(ImageAnalyzer::colorName(rgb), QString::fromUtf8(name));
}

TEST(Sharpness, FlatTinyAndCentre) {
    EXPECT_EQ(ImageAnalyzer::sharpness(flatBuffer(50, 50, 0.3f, 0.3f, 0.3f), {}), 0);
    const PixelBuffer checker = buffer(3, 3, [](int x, int y) {
        const float v = (x + y) % 2 ? 1.0f : 0.0f;
        return std::array<float, 3>{v, v, v};
    });
    EXPECT_EQ(ImageAnalyzer::sharpness(checker, {}), 0);
    // Detail only outside the centre: no sharpness without regions, some with.
    const PixelBuffer edges = buffer(40, 40, [](int x, int y) {
        const float v = (x < 8 && (x + y) % 2) ? 1.0f : 0.0f;
        return std::array<float, 3>{v, v, v};
    });
    EXPECT_EQ(ImageAnalyzer::sharpness(edges, {}), 0);
    EXPECT_GT(ImageAnalyzer::sharpness(edges, {QRectF(0, 0, 0.2, 1)}), 0);
}
