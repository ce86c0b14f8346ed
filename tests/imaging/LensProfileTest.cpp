/*
 * Puts a synthetic grid image through LensProfile::find and then apply, and compares the result
 * with the untouched input. Shots without a usable match must leave the bitmap as it was. A known
 * pair runs twice, without and with an aperture, so that geometry and vignetting can be told
 * apart. The last test asks the same of RawDecoder, where info, default settings and render must
 * agree.
 */
#include "imaging/raw/LensProfile.h"
#include "imaging/raw/RawDecoder.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qf::imaging;

namespace {

// A camera and lens lensfun calibrated (distortion, TCA and vignetting).
LensShot canon50mm() {
    LensShot shot;
    shot.cameraMaker = "Canon";
    shot.cameraModel = "Canon EOS 5D Mark II";
    shot.lensModel = "Canon EF 50mm f/1.8 II";
    shot.focalLength = 50.0;
    shot.aperture = 2.8;
    return shot;
}

// Grey cells with white lines every 24 px; the centre sits inside a cell.
Bitmap grid(int w, int h) {
    Bitmap b(w, h, PixelFormat::RGBAf, Encoding::linearSRGB);
    for (int y = 0; y < h; ++y) {
        float* p = b.row<float>(y);
        for (int x = 0; x < w; ++x, p += 4) {
            // 1212 is 50 * 24 + 12, so the centre pixel gives remainder 12, midway between lines,
            // and white falls on offsets -12, -11, 12 and 13. It also keeps the left operand
            // positive for these sizes; a negative remainder would count as a line.
            const bool line = (x - w / 2 + 1212) % 24 < 2 || (y - h / 2 + 1212) % 24 < 2;
            p[0] = p[1] = p[2] = line ? 1.0f : 0.2f;
            p[3] = 1.0f;
        }
    }
    return b;
}

// Averages over the three colour channels and skips alpha. The square must lie inside both
// bitmaps, as nothing is clamped. A pixel that changes from line to cell adds 0.8 per channel.
double meanAbsDifference(const Bitmap& a, const Bitmap& b, int x0, int y0, int size) {
    double sum = 0.0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(a.row<float>(y)[x * 4 + c] - b.row<float>(y)[x * 4 + c]);
    return sum / (size * size * 3);
}

}  // namespace

TEST(LensProfile, UnknownCameraOrLensIsNotSupported) {
    const LensShot known = canon50mm();
    LensShot noLens = known, strangeLens = known, strangeCamera = known, zoomNoFocal = known;
    noLens.lensModel.clear();
    strangeLens.lensModel = "Quillframe Imaginary 13mm f/0.7";
    strangeCamera.cameraMaker = "Nobody";
    strangeCamera.cameraModel = "Nothing 1";
    zoomNoFocal.lensModel = "Canon EF 24-105mm f/4L IS USM";
    // A zoom's correction depends on its focal length, so zero must lead to a refusal and not to a
    // guess.
    zoomNoFocal.focalLength = 0.0;
    for (const LensShot& shot : {noLens, strangeLens, strangeCamera, zoomNoFocal}) {
        const LensProfile profile = LensProfile::find(shot);
        EXPECT_FALSE(profile.supported()) << shot.cameraModel << " / " << shot.lensModel;
        Bitmap image = grid(60, 40);
        const Bitmap before = image;
        EXPECT_FALSE(profile.apply(image));
        EXPECT_EQ(image.bytes, before.bytes);
    }
}

TEST(LensProfile, KnownPairCorrectsTheCornersAndKeepsTheCentre) {
    LensShot noAperture = canon50mm();
    noAperture.aperture = 0.0;  // geometry only: vignetting needs the aperture
    const LensProfile geometry = LensProfile::find(noAperture);
    const LensProfile full = LensProfile::find(canon50mm());
    ASSERT_TRUE(geometry.supported());
    ASSERT_TRUE(full.supported());
    EXPECT_NE(full.lensName().find("50mm"), std::string::npos);

    const int w = 600, h = 400;
    const Bitmap before = grid(w, h);
    Bitmap moved = before, corrected = before;
    ASSERT_TRUE(geometry.apply(moved));
    ASSERT_TRUE(full.apply(corrected));
    // The lines near the corners move...
    EXPECT_GT(meanAbsDifference(before, moved, 0, 0, 24), 0.05);
    EXPECT_GT(meanAbsDifference(before, moved, w - 24, h - 24, 24), 0.05);
    // ...while the middle of the centre cell keeps its place and level.
    const float* centre = moved.row<float>(h / 2) + (w / 2) * 4;
    // Index 1 is green, the channel that TCA correction takes as its reference for red and blue.
    EXPECT_NEAR(centre[1], 0.2f, 1e-3f);
    // Vignetting correction brightens the corners, not the centre.
    double gain = 0.0;
    // Both images went through the same geometry, so the grid cancels out and the signed
    // difference is the vignetting gain alone.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) gain += corrected.row<float>(y)[x * 4 + 1] - moved.row<float>(y)[x * 4 + 1];
    EXPECT_GT(gain / (24 * 24), 0.02);
    EXPECT_NEAR(corrected.row<float>(h / 2)[(w / 2) * 4 + 1], centre[1], 1e-3f);
    // Alpha is kept and nothing is left empty or non-finite.
    for (const Bitmap* b : {&moved, &corrected})
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float* p = b->row<float>(y) + x * 4;
                // The grid holds nothing below 0.2, so a zero would mean a sample from outside the
                // source.
                ASSERT_TRUE(std::isfinite(p[0]) && p[0] > 0.0f && std::isfinite(p[2]) && p[2] > 0.0f);
                ASSERT_EQ(p[3], 1.0f);
            }
}

TEST(LensProfile, RawWithoutLensTagsIsNotSupportedAndRendersUnchanged) {
    QF_SHARED_FILE_OR_SKIP(path, "raw/colorchart.dng");
    RawDecoder decoder(path);
    EXPECT_FALSE(decoder.info().lensCorrectionSupported);
    EXPECT_FALSE(decoder.info().lensCorrectionDefault);
    RawSettings plain = decoder.defaultSettings();
    EXPECT_FALSE(plain.lensCorrection);
    plain.scale = 0.25;
    RawSettings asked = plain;
    asked.lensCorrection = true;
    const Bitmap a = decoder.render(plain);
    const Bitmap b = decoder.render(asked);
    // Two empty renders would compare equal, so this has to hold first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.bytes, b.bytes);
}
