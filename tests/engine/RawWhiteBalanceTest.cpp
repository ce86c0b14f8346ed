// The RAW neutral white balance: the damped Newton solve on a model camera
// (convergence, start values, the tolerance, clamps, flat responses, failed
// measurements) and on real sensor data, where a grey patch of the colour
// chart comes back neutral.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/source/ImageSource.h"
#include "engine/source/RawWhiteBalance.h"
#include "support/TestData.h"

using namespace qf;

namespace {

// A camera whose errors are linear in mireds and tint, neutral at
// (neutralKelvin, neutralTint); it counts its measurements.
struct ModelCamera {
    double neutralKelvin = 4000, neutralTint = 20;
    double perMired = -0.004, perTint = 0.003, tintPerMired = 0.0005;
    int calls = 0;
    std::vector<std::pair<double, double>> seen;

    ColorTriple colour(double kelvin, double tint) const {
        const double dm = 1e6 / kelvin - 1e6 / neutralKelvin;
        const double e1 = perMired * dm, e2 = perTint * (tint - neutralTint) + tintPerMired * dm;
        const double r = 0.4, b = r * std::exp(e1), g = std::sqrt(r * b * std::exp(e2));
        return {r, g, b};
    }
    RawWhiteBalance::Measure measure() {
        return [this](double k, double t) -> std::optional<ColorTriple> {
            ++calls;
            seen.emplace_back(k, t);
            return colour(k, t);
        };
    }
};

bool neutral(const ColorTriple& c, double tolerance) {
    const RawWhiteBalance::Errors e = RawWhiteBalance::errorsOf(c);
    return std::abs(e.blueRed) < tolerance && std::abs(e.greenMagenta) < tolerance;
}

}  // namespace

TEST(RawWhiteBalance, ErrorsAreZeroExactlyForGreyAndStayFinite) {
    const auto grey = RawWhiteBalance::errorsOf({0.3, 0.3, 0.3});
    EXPECT_EQ(grey.blueRed, 0);
    EXPECT_EQ(grey.greenMagenta, 0);
    const auto warm = RawWhiteBalance::errorsOf({0.5, 0.4, 0.3});
    EXPECT_LT(warm.blueRed, 0);
    for (const ColorTriple& c : {ColorTriple{0, 0.5, 0.5}, {-1, 0.2, 0.3}, {0.2, 0, 0}, {std::nan(""), 1, 1}}) {
        const auto e = RawWhiteBalance::errorsOf(c);
        EXPECT_TRUE(std::isfinite(e.blueRed) && std::isfinite(e.greenMagenta));
    }
}

TEST(RawWhiteBalance, SolvesAModelCameraWithinSixIterations) {
    for (auto [kelvin, tint] : {std::pair{4000.0, 20.0}, {2600.0, -60.0}, {9500.0, 35.0}}) {
        ModelCamera camera;
        camera.neutralKelvin = kelvin;
        camera.neutralTint = tint;
        const auto solved = RawWhiteBalance::solve(5500, 0, camera.measure());
        ASSERT_TRUE(solved);
        EXPECT_TRUE(neutral(camera.colour(solved->temperature, solved->tint), 0.01)) << kelvin;
        EXPECT_NEAR(1e6 / solved->temperature, 1e6 / kelvin, 3);
        EXPECT_NEAR(solved->tint, tint, 4);
        EXPECT_LE(camera.calls, 18);  // at most six rounds of three measurements
        // Probes are 5 mireds and 4 tint units from the point they belong to.
        ASSERT_GE(camera.seen.size(), 3u);
        EXPECT_NEAR(1e6 / camera.seen[1].first - 1e6 / camera.seen[0].first, 5, 1e-9);
        EXPECT_EQ(camera.seen[2].second - camera.seen[0].second, 4);
    }
}

TEST(RawWhiteBalance, StartValuesAndTheTolerance) {
    // No as-shot temperature (0) or one at 1000 K or below starts at 1000 K.
    for (double start : {0.0, 800.0, 1000.0}) {
        ModelCamera camera;
        RawWhiteBalance::solve(start, 5, camera.measure());
        ASSERT_FALSE(camera.seen.empty());
        EXPECT_EQ(camera.seen[0].first, 1000);
        EXPECT_EQ(camera.seen[0].second, 5);
    }
    // Neutral at the first measurement: returned as it is, even above 12,000 K.
    ModelCamera hot;
    hot.neutralKelvin = 15000;
    hot.neutralTint = 0;
    const auto solved = RawWhiteBalance::solve(15000, 0, hot.measure());
    ASSERT_TRUE(solved);
    EXPECT_EQ(solved->temperature, 15000);
    EXPECT_EQ(solved->tint, 0);
    EXPECT_EQ(hot.calls, 1);
}

TEST(RawWhiteBalance, ResultsThatMissTheToleranceStayInRange) {
    // The neutral point lies beyond 12,000 K and 150 tint: the solve ends
    // on the clamps after six iterations.
    ModelCamera camera;
    camera.neutralKelvin = 30000;
    camera.neutralTint = 400;
    const auto solved = RawWhiteBalance::solve(5000, 0, camera.measure());
    ASSERT_TRUE(solved);
    EXPECT_NEAR(solved->temperature, 12000, 1e-6);
    EXPECT_EQ(solved->tint, 150);
    EXPECT_EQ(camera.calls, 18);
}

TEST(RawWhiteBalance, FlatResponsesAndFailedProbesSkipTheirStep) {
    // The blue–red balance does not react to temperature: the temperature stays.
    ModelCamera flat;
    flat.perMired = 0;
    flat.tintPerMired = 0;
    auto measureFlat = [&](double k, double t) -> std::optional<ColorTriple> {
        ++flat.calls;
        ColorTriple c = flat.colour(k, t);
        c[2] = c[0] * 1.2;  // a blue cast no temperature removes
        c[1] = std::sqrt(c[0] * c[2] * std::exp(flat.perTint * (t - flat.neutralTint)));
        return c;
    };
    auto solved = RawWhiteBalance::solve(5000, 0, measureFlat);
    ASSERT_TRUE(solved);
    EXPECT_NEAR(solved->temperature, 5000, 1e-9);
    EXPECT_NEAR(solved->tint, flat.neutralTint, 1);

    // The tint probe fails every time: the tint never moves, the temperature converges.
    ModelCamera camera;
    camera.neutralTint = 0;
    auto failingTintProbe = [&](double k, double t) -> std::optional<ColorTriple> {
        if (t == 7 + 4) return std::nullopt;
        return camera.colour(k, t);
    };
    solved = RawWhiteBalance::solve(5500, 7, failingTintProbe);
    ASSERT_TRUE(solved);
    EXPECT_EQ(solved->tint, 7);
    EXPECT_NEAR(1e6 / solved->temperature, 1e6 / camera.neutralKelvin, 10);

    // The point itself cannot be measured: nothing.
    EXPECT_FALSE(RawWhiteBalance::solve(5000, 0, [](double, double) { return std::optional<ColorTriple>{}; }));
}

TEST(RawWhiteBalance, AGreyPatchOfTheChartComesBackNeutral) {
    QF_SHARED_FILE_OR_SKIP(chart, "raw/colorchart.dng");
    const imaging::Context context;
    ImageSource source(chart, context, 600);
    // The bottom row's mid-grey patch and the top panel's light grey.
    for (auto [x, y] : {std::pair{0.531, 0.803}, {0.569, 0.161}}) {
        SCOPED_TRACE(x);
        int measured = 0;
        const auto patch = [&, x = x, y = y](const PixelBuffer& b) {
            ++measured;
            EXPECT_EQ(std::max(b.width, b.height), 480);
            return b.average(x, y, 3);
        };
        const auto asShot = PixelBuffer::make(source.previewBase(Adjustments::neutral()), context, 480);
        ASSERT_TRUE(asShot);
        EXPECT_FALSE(neutral(asShot->average(x, y, 3), 0.05));  // far from grey as shot

        const auto solved = source.rawNeutral({}, patch);
        ASSERT_TRUE(solved);
        EXPECT_LE(measured, 18);
        EXPECT_GT(solved->temperature, 2000);
        EXPECT_LT(solved->temperature, 12000);

        Adjustments recipe;
        recipe.rawTemperature = solved->temperature;
        recipe.rawTint = solved->tint;
        const auto developed = PixelBuffer::make(source.previewBase(recipe), context, 480);
        ASSERT_TRUE(developed);
        EXPECT_TRUE(neutral(developed->average(x, y, 3), 0.02));

        // Trial renders pass through `prepare`: measured upside down, the same patch.
        const auto flipped = source.rawNeutral(
            [](const imaging::Image& im) {
                const imaging::Rect e = im.extent();
                return im.transformed({1, 0, 0, -1, 0, e.height});
            },
            [x = x, y = y](const PixelBuffer& b) { return b.average(x, 1 - y, 3); });
        ASSERT_TRUE(flipped);
        EXPECT_NEAR(flipped->temperature, solved->temperature, solved->temperature * 0.01);
        EXPECT_NEAR(flipped->tint, solved->tint, 1.5);
    }
}
