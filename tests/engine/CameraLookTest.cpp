// The camera look: the cube fit (identity, a known look, refusals, the cube
// layout), the choice of the camera's embedded JPEG, and learning at opening
// where a RAW carries a large enough JPEG and nothing otherwise.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>

#include "RenderTestImages.h"
#include "SyntheticDng.h"
#include "engine/source/CameraLook.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/filters/ColorFilters.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;
using imaging::Pixel;
namespace fs = std::filesystem;

namespace {

// The fit tests share this context; the opening test declares its own before its sources, so that
// one outlives them.
const imaging::Context context;

// A smooth, colourful linear picture: hue across, brightness down.
Image scene(int w, int h) {
    // Colour depends only on x / w and y / h, so two scenes of equal shape show the same picture
    // at any size. Channels stay between 0.05 and 0.65, clear of both black and clipping.
    return rendertest::imageOf(w, h, [w, h](int x, int y) {
        const float u = float(x) / w, v = float(y) / h;
        return Pixel{0.05f + 0.6f * u * v, 0.05f + 0.5f * v * (1 - u), 0.05f + 0.4f * (1 - v) * (0.3f + u), 1};
    });
}

// The cube is raw bytes, four to a float, copied out so that alignment does not matter. The
// pointer must not be null.
std::vector<float> floatsOf(const CubeData& cube) {
    std::vector<float> f(cube->size() / 4);
    std::memcpy(f.data(), cube->data(), cube->size());
    return f;
}

// JPEG bytes of an 8-bit picture.
syntheticdng::Preview jpegOf(const QImage& image) {
    // Fixes the byte order to R, G, B, A whatever format the caller's image has.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return {imaging::encodeImage(imaging::bitmapFromQImage(rgba), {}), rgba.width(), rgba.height()};
}

// A flat colour is enough where only the dimensions decide which preview is taken.
QImage grey(int w, int h) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(QColor(120, 120, 120));
    return image;
}

}  // namespace

// With the same image on both sides the starting distance is exactly 0, so the remaining error
// comes from the fit and its cube alone. The scene holds neither pure red nor pure blue, so the
// corner checks cover entries that no sample reaches. Entry (r, g, b) sits at (b * 17 + g) * 17 +
// r, four floats each: blue is entry 4624 and starts at float 18496.
TEST(CameraLook, TheNeutralImageAgainstItselfIsNearlyTheIdentity) {
    const Image apple = scene(640, 427);
    const auto fit = CameraLook::fit(apple, apple, context);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->before, 0);
    EXPECT_LT(fit->error, 0.002);
    ASSERT_TRUE(fit->lut);
    ASSERT_EQ(fit->lut->size(), CameraLook::byteCount);
    const std::vector<float> cube = floatsOf(fit->lut);
    for (std::size_t i = 0; i < cube.size(); ++i) {
        if (i % 4 == 3) {
            EXPECT_EQ(cube[i], 1.0f);
        } else {
            EXPECT_GE(cube[i], 0.0f);
            EXPECT_LE(cube[i], 1.0f);
        }
    }
    // Red fastest: entry (r, g, b) = (16, 0, 0) is pure red, (0, 0, 16) pure blue.
    const std::size_t red = (0 * 17 + 0) * 17 + 16, blue = (16 * 17 + 0) * 17 + 0;
    EXPECT_NEAR(cube[red * 4], 1.0, 0.02);
    EXPECT_NEAR(cube[red * 4 + 2], 0.0, 0.02);
    EXPECT_NEAR(cube[blue * 4 + 2], 1.0, 0.02);
    EXPECT_NEAR(cube[blue * 4], 0.0, 0.02);
}

TEST(CameraLook, LearnsAKnownLook) {
    const Image apple = scene(900, 600);
    // The "camera" renders warmer and with more contrast, at another size.
    const Image camera = imaging::filters::colorMatrix(
                                   apple, {{1.15f, 0.05f, 0, 0}, {0, 1, 0, 0}, {0, 0.05f, 0.8f, 0}, {0, 0, 0, 1}, {0.01f, 0, 0, 0}})
                             .transformed(imaging::AffineTransform::scale(1.5, 1.5));
    const auto fit = CameraLook::fit(apple, camera, context);
    ASSERT_TRUE(fit);
    // Shows that the two pictures really differ, so the relative bound below cannot pass on a
    // trivial pair.
    EXPECT_GT(fit->before, 0.02);
    EXPECT_LT(fit->error, fit->before * 0.25);
}

TEST(CameraLook, RefusesWhatCannotTeachALook) {
    const Image apple = scene(640, 427);
    // Another aspect ratio (a 16:9 crop of a 3:2 picture).
    EXPECT_FALSE(CameraLook::fit(apple, scene(640, 360), context));
    // Too thin once scaled to 320: 320 × 32 is refused, 320 × 33 accepted.
    EXPECT_FALSE(CameraLook::fit(scene(640, 65), scene(640, 65), context));
    // 65 rows halve to 32.5, which counts as 32, while 66 halve to 33; the pair pins the limit
    // from both sides.
    EXPECT_TRUE(CameraLook::fit(scene(640, 66), scene(640, 66), context));
    // Almost everything clipped.
    const Image white = rendertest::flat(640, 427, 1.0f);
    // Both sides are the same image at a size accepted elsewhere, so shape and size cannot be the
    // reason for this refusal.
    EXPECT_FALSE(CameraLook::fit(white, white, context));
    EXPECT_FALSE(CameraLook::fit(apple, Image(), context));
}

TEST(CameraLook, SolveAffineRecoversAnExactMap) {
    std::vector<ColorTriple> from, to;
    for (int i = 0; i < 200; ++i) {
        // The three steps differ, which spreads the samples through the colour cube instead of
        // along one line, so the map is fully determined.
        const ColorTriple a{std::fmod(i * 0.37, 1.0), std::fmod(i * 0.61, 1.0), std::fmod(i * 0.13, 1.0)};
        from.push_back(a);
        to.push_back({0.9 * a[0] + 0.1 * a[1] + 0.02, 0.2 * a[0] + 0.8 * a[1], 0.1 * a[1] + 0.7 * a[2] - 0.01});
    }
    const CameraLook::Affine map = CameraLook::solveAffine(from, to);
    // This colour is not among the samples. The expected result is (0.35, 0.54, 0.19).
    const ColorTriple probe = CameraLook::base(map, {0.3, 0.6, 0.2});
    EXPECT_NEAR(probe[0], 0.9 * 0.3 + 0.1 * 0.6 + 0.02, 1e-4);
    EXPECT_NEAR(probe[1], 0.2 * 0.3 + 0.8 * 0.6, 1e-4);
    EXPECT_NEAR(probe[2], 0.1 * 0.6 + 0.7 * 0.2 - 0.01, 1e-4);
    // Degenerate input (every colour the same) stays finite.
    const CameraLook::Affine flat = CameraLook::solveAffine(std::vector<ColorTriple>(50, {0.5, 0.5, 0.5}),
                                                           std::vector<ColorTriple>(50, {0.4, 0.5, 0.6}));
    // Fifty equal colours cannot determine a whole map, so only the result at that one colour is
    // checked. A NaN would fail these comparisons too.
    const ColorTriple v = CameraLook::base(flat, {0.5, 0.5, 0.5});
    EXPECT_NEAR(v[0], 0.4, 1e-3);
    EXPECT_NEAR(v[2], 0.6, 1e-3);
}

// Each test gets its own temporary folder and a fresh copy of the sensor data, from which it
// writes DNGs that differ in their previews. Without the shared chart, the skip in SetUp keeps the
// test body from running.
class RawWithPreviews : public ::testing::Test {
protected:
    void SetUp() override {
        auto chart = qftest::sharedFile("raw/colorchart.dng");
        if (!chart) GTEST_SKIP() << "shared test data absent";
        bayer = syntheticdng::readBayer(*chart);
    }
    fs::path dngWith(const std::string& name, const std::vector<syntheticdng::Preview>& previews, int orientation = 1) {
        const fs::path p = dir / name;
        syntheticdng::writeDng(p, bayer, previews, orientation);
        return p;
    }
    qftest::TempDir dir;
    syntheticdng::Bayer bayer;
};

TEST_F(RawWithPreviews, TheEmbeddedJpegNeedsAMillionPixels) {
    // 1000 × 999 is 999,000 pixels and is refused; 1000 × 1000 meets the limit exactly and is
    // accepted.
    EXPECT_FALSE(CameraLook::embeddedJPEG(dngWith("999k.dng", {jpegOf(grey(1000, 999))})));
    const auto million = CameraLook::embeddedJPEG(dngWith("1m.dng", {jpegOf(grey(1000, 1000))}));
    ASSERT_TRUE(million);
    EXPECT_EQ(million->width, 1000);
    EXPECT_EQ(million->height, 1000);
    EXPECT_FALSE(CameraLook::embeddedJPEG(dngWith("none.dng", {})));
    EXPECT_FALSE(CameraLook::embeddedJPEG(dir / "missing.dng"));
    // With a thumbnail and two previews, one of the large enough previews.
    const auto chosen = CameraLook::embeddedJPEG(
        dngWith("three.dng", {jpegOf(grey(160, 120)), jpegOf(grey(1616, 1080)), jpegOf(grey(3000, 2000))}));
    ASSERT_TRUE(chosen);
    // The previews hold 19,200, 1,745,280 and 6,000,000 pixels. Either of the last two passes, so
    // the test does not fix which one is chosen.
    EXPECT_GE(std::int64_t(chosen->width) * chosen->height, 1'000'000);
    // A reduced decode when asked.
    const auto reduced = CameraLook::embeddedJPEG(dir / "three.dng", 400);
    ASSERT_TRUE(reduced);
    // 400 is a lower bound for the longer side, not an exact size. This reads the file written for
    // the previous check.
    EXPECT_GE(std::max(reduced->width, reduced->height), 400);
    EXPECT_LT(reduced->width, chosen->width);
}

TEST_F(RawWithPreviews, OpeningLearnsTheLookFromTheCamerasJpeg) {
    const imaging::Context ctx;
    // The camera's rendering: the neutral development, warmer and brighter.
    const fs::path plain = dngWith("plain.dng", {});
    // Developing a DNG without previews gives the picture that the look is then applied to. The
    // second DNG holds the same sensor data, so the colour change is what there is to learn.
    ImageSource neutralSource(plain, ctx, 2400);
    EXPECT_FALSE(neutralSource.cameraLUT());
    const Image base = neutralSource.previewBase(Adjustments::neutral());
    const Image look = imaging::filters::colorMatrix(
        base, {{1.2f, 0, 0, 0}, {0, 1.05f, 0, 0}, {0, 0, 0.8f, 0}, {0, 0, 0, 1}, {0.02f, 0.01f, 0, 0}});
    const QImage camera = ctx.renderQImage(look, base.extent());
    // Below a million pixels the embedded JPEG would be ignored, and the checks on the learned
    // look would fail for the wrong reason.
    ASSERT_GE(std::int64_t(camera.width()) * camera.height(), 1'000'000);

    ImageSource source(dngWith("look.dng", {jpegOf(camera)}), ctx, 2400);
    ASSERT_TRUE(source.isRAW());
    ASSERT_TRUE(source.cameraLUT());
    ASSERT_TRUE(source.cameraLookFit());
    EXPECT_EQ(source.cameraLUT()->size(), CameraLook::byteCount);
    EXPECT_GT(source.cameraLookFit()->before, 0.02);
    EXPECT_LT(source.cameraLookFit()->after, source.cameraLookFit()->before * 0.3);
    // Opening left the neutral preview in its cache.
    EXPECT_EQ(source.baseDevelopments(), 1);
    source.previewBase(Adjustments::neutral());
    // The count stays at 1 because the second request is answered from the cache.
    EXPECT_EQ(source.baseDevelopments(), 1);

    // A preview too small, or of another shape, teaches nothing.
    ImageSource small(dngWith("small.dng", {jpegOf(camera.scaled(800, 533))}), ctx, 2400);
    // 800 × 533 is 426,400 pixels, below the limit, so neither a cube nor a fit result is kept.
    EXPECT_FALSE(small.cameraLUT());
    EXPECT_FALSE(small.cameraLookFit());
    ImageSource cropped(dngWith("cropped.dng", {jpegOf(camera.copy(0, 0, camera.width(), camera.width() * 9 / 16))}),
                        ctx, 2400);
    // The crop keeps the full width and cuts the height to 9/16 of it: a picture 2400 wide keeps
    // 1350 rows, still over a million pixels, which leaves the shape as the reason.
    EXPECT_FALSE(cropped.cameraLUT());
}
