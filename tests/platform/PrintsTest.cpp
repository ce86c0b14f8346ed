// The classical scene and face prints: their distances on real photos and
// transformed copies, which is what the culling likeness (0.55) and the
// person-search thresholds (0.5, 0.62) were calibrated on.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTransform>

#include <cmath>
#include <cstdio>

#include "platform/vision/FaceDetector.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/FacePrint.h"
#include "platform/vision/LearnedFacePrint.h"
#include "platform/vision/ScenePrint.h"
#include "platform/vision/VisionImage.h"
#include "support/TestData.h"
#include "VisionTestImages.h"

using namespace qf;
using namespace qf::vision;

namespace {

// Checks how far apart scene and face prints of test photos lie, against fixed limits. A photo is
// loaded as an RGBA8 bitmap, turned into a QImage to be scaled, turned, cropped, re-exposed or
// recompressed, and turned back with bitmapOf before its print is computed. Face prints pass
// through printOfLargestFace, which runs detection, the confidence filter, landmarks and the
// descriptor in that order. Tests that need a photo or model skip when it is absent. The QImage
// built here only borrows the bitmap's memory, so copy() is what lets the result outlive it.
QImage qimageOf(const imaging::Bitmap& b) {
    QImage img(b.bytes.data(), b.width, b.height, b.width * 4, QImage::Format_RGBA8888);
    return img.copy();
}

// Converting first makes each pixel four bytes. Rows are then copied one at a time, so the bitmap
// is tightly packed whatever the length of QImage's scan lines.
imaging::Bitmap bitmapOf(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_RGBA8888);
    imaging::Bitmap b(img.width(), img.height(), imaging::PixelFormat::RGBA8);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(b.bytes.data() + std::size_t(y) * img.width() * 4, img.constScanLine(y), std::size_t(img.width()) * 4);
    return b;
}

// The picture made brighter or darker by `ev` stops in linear light.
QImage exposed(const QImage& in, double ev) {
    // The result may share its pixels with `in` when the format already matches; the non-const
    // scanLine() below detaches it, so the caller's picture stays unchanged.
    QImage img = in.convertToFormat(QImage::Format_RGBA8888);
    // One stop doubles the light: +0.5 gives a factor of about 1.414, -0.5 about 0.707.
    const double g = std::exp2(ev);
    for (int y = 0; y < img.height(); ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < img.width() * 4; ++x) {
            // Byte 3 of each pixel is alpha, which is no light value and stays as it is.
            if (x % 4 == 3) continue;
            const double v = row[x] / 255.0;
            // Undoes the sRGB curve, as the factor is only right on linear light. With ev 0.5 a
            // byte of 128 becomes about 0.216 linear, 0.305 after the gain, and 150 once encoded
            // again.
            const double lin = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            // Clipping at 1 loses highlights as an overexposed photo does, and keeps the encoded
            // value within a byte.
            const double o = std::min(1.0, lin * g);
            const double e = o <= 0.0031308 ? 12.92 * o : 1.055 * std::pow(o, 1 / 2.4) - 0.055;
            row[x] = uchar(std::lround(e * 255));
        }
    }
    return img;
}

// Encodes and decodes in memory, so the copy carries real compression losses. The alpha channel is
// dropped first because JPEG has none.
QImage jpegRoundTrip(const QImage& in, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    in.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPG", quality);
    QImage out;
    out.loadFromData(bytes, "JPG");
    return out;
}

// Returns an empty vector when no face is sure enough, so callers must check before they use the
// print. With `current` set, the colour view is passed along with the grey copy; otherwise the
// descriptor sees grey only.
std::vector<float> printOfLargestFace(const imaging::Bitmap& b, bool current = false) {
    const Rgba8View view(b);
    const GreyPixels grey = greyOf(view);
    std::vector<FaceRect> rects = detectFaceRectangles(grey);
    // Weak candidates go before the widest is chosen, or a broad false hit could win over the real
    // face. A confidence exactly on the limit is dropped too.
    std::erase_if(rects, [](const FaceRect& r) { return r.confidence <= faceDecisionConfidence; });
    if (rects.empty()) return {};
    const auto widest = std::max_element(rects.begin(), rects.end(),
                                         [](const FaceRect& a, const FaceRect& b) { return a.box.width < b.box.width; });
    const std::vector<FaceShape> shapes = faceLandmarks(grey, {*widest});
    return current ? faceprint::compute(view, grey, shapes.front()) : faceprint::compute(grey, shapes.front());
}

}  // namespace

TEST(ScenePrint, FramesOfOneSceneStayWithinTheBurstLikenessAndOtherScenesDoNot) {
    QF_SHARED_FILE_OR_SKIP(scene, "jpeg/DSCN0010.jpg");
    const QImage original = qimageOf(qftest::loadRgba8(scene));
    ASSERT_FALSE(original.isNull());
    const auto base = scenePrint(bitmapOf(original));
    ASSERT_TRUE(base);
    // Shifts the frame by a fortieth of each side: a width of 640 gives 16 pixels. The first copy
    // loses the left and top edges, the second the right and bottom ones.
    const int dx = original.width() / 40, dy = original.height() / 40;
    const std::vector<QImage> sameScene{
        original.copy(dx, dy, original.width() - dx, original.height() - dy),
        original.copy(0, 0, original.width() - dx, original.height() - dy),
        exposed(original, 0.5),
        exposed(original, -0.5),
    };
    for (const QImage& copy : sameScene) {
        const auto d = sceneDistance(*base, *scenePrint(bitmapOf(copy)));
        ASSERT_TRUE(d);
        std::printf("same scene: %.3f\n", double(*d));
        EXPECT_LE(*d, 0.55f);
    }
    std::vector<std::pair<std::string, ScenePrint>> others;
    for (const char* name : {"jpeg/DSCN0010.jpg", "jpeg/Canon_40D.jpg", "jpeg/GPS.jpg", "jpeg/IMG_5910.jpg",
                             "jpeg/IPTC.jpg", "jpeg/XMP.jpg", "jpeg/iptc-agency-photographer-example.jpg",
                             "faces/astronaut.png"}) {
        const auto file = qftest::sharedFile(name);
        if (!file) continue;
        const imaging::Bitmap b = qftest::loadRgba8(*file);
        // An empty bitmap has no scene print, so dereferencing the result below would be
        // undefined.
        if (b.width == 0) continue;
        others.emplace_back(name, *scenePrint(b));
    }
    // Starting j after i compares each pair once and no photo with itself; eight photos make 28
    // pairs.
    for (std::size_t i = 0; i < others.size(); ++i)
        for (std::size_t j = i + 1; j < others.size(); ++j) {
            const float d = *sceneDistance(others[i].second, others[j].second);
            std::printf("%s / %s: %.3f\n", others[i].first.c_str(), others[j].first.c_str(), double(d));
            // Files that hold the very same picture are one scene.
            if (d < 0.05f) continue;
            EXPECT_GT(d, 0.55f) << others[i].first << " / " << others[j].first;
        }
}

TEST(ScenePrint, PrintsOfOtherLengthsHaveNoDistance) {
    EXPECT_FALSE(sceneDistance(ScenePrint{{1, 0}}, ScenePrint{{1, 0, 0}}));
    // Equal lengths are not enough: two empty prints have no distance either.
    EXPECT_FALSE(sceneDistance(ScenePrint{}, ScenePrint{}));
    EXPECT_FALSE(scenePrint(imaging::Bitmap{}));
}

TEST(FacePrint, TransformedCopiesOfOneFaceStayCloseAndAnotherFaceIsFar) {
    if (!landmarkModelAvailable()) GTEST_SKIP() << "landmark model absent";
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    const QImage original = qimageOf(qftest::loadRgba8(portrait));
    const std::vector<float> reference = printOfLargestFace(bitmapOf(original));
    // Also stops the test when no face was found, since the print would then be empty.
    ASSERT_EQ(int(reference.size()), faceprint::length());
    // Current unless the learned face network answers instead.
    EXPECT_EQ(faceprint::isCurrent(reference), !learnedFacePrintAvailable());

    std::vector<std::pair<std::string, QImage>> variants;
    // Sizes are cut to whole pixels: 512 × 0.6 becomes 307.
    for (double s : {0.6, 1.5})
        variants.emplace_back("scale", original.scaled(int(original.width() * s), int(original.height() * s),
                                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The turned image grows to hold the whole picture, so its corners contain nothing of the
    // photo.
    for (double angle : {-10.0, 10.0})
        variants.emplace_back("rotate", original.transformed(QTransform().rotate(angle), Qt::SmoothTransformation));
    variants.emplace_back("+0.5 EV", exposed(original, 0.5));
    variants.emplace_back("-0.5 EV", exposed(original, -0.5));
    variants.emplace_back("jpeg 60", jpegRoundTrip(original, 60));
    // Keeps the middle three quarters of the width and the top three quarters of the height: from
    // 512 × 512, the 384 × 384 area starting at (64, 0).
    variants.emplace_back("crop", original.copy(original.width() / 8, 0, original.width() * 3 / 4, original.height() * 3 / 4));
    for (const auto& [what, image] : variants) {
        const std::vector<float> print = printOfLargestFace(bitmapOf(image));
        ASSERT_FALSE(print.empty()) << what;
        const float d = faceprint::distance(reference, print);
        std::printf("astronaut %s: %.3f\n", what.c_str(), double(d));
        EXPECT_LE(d, 0.5f) << what;
    }
    QF_SHARED_FILE_OR_SKIP(statue, "jpeg/iptc-agency-photographer-example.jpg");
    const std::vector<float> other = printOfLargestFace(qftest::loadRgba8(statue));
    // Needed for the check below to mean anything: an empty print has an infinite distance, which
    // would pass as "far".
    ASSERT_FALSE(other.empty());
    const float far = faceprint::distance(reference, other);
    std::printf("astronaut / statue: %.3f\n", double(far));
    // The limit lies above the 0.5 allowed for copies, leaving a gap between the same face and
    // another one.
    EXPECT_GT(far, 0.62f);
}

// The learned network on the same table, with the same thresholds: copies a
// sure match (0.3), the other face beyond the loose match (0.62).
TEST(FacePrint, LearnedPrintsKeepCopiesOfOneFaceCloseAndAnotherFaceFar) {
    if (!learnedFacePrintAvailable())
        GTEST_SKIP() << "face-print.onnx is not built here (run scripts/fetch-models.sh, then build): the "
                        "classical descriptor answers instead";
    // The learned print is computed from a landmark shape as well, so it needs this model besides
    // its own.
    if (!landmarkModelAvailable()) GTEST_SKIP() << "landmark model absent";
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    const QImage original = qimageOf(qftest::loadRgba8(portrait));
    const std::vector<float> reference = printOfLargestFace(bitmapOf(original), true);
    // Must hold before element 0 is read. That element is the version tag, which leaves 1024
    // further values.
    ASSERT_EQ(reference.size(), 1025u);
    EXPECT_EQ(reference[0], faceprint::learnedVersionTag);
    EXPECT_TRUE(faceprint::isCurrent(reference));
    struct Case {
        const char* what;
        QImage image;
    };
    const Case cases[] = {
        {"scale 0.6", original.scaled(original.width() * 3 / 5, original.height() * 3 / 5, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)},
        {"scale 1.5", original.scaled(original.width() * 3 / 2, original.height() * 3 / 2, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)},
        {"rotate -10", original.transformed(QTransform().rotate(-10), Qt::SmoothTransformation)},
        {"rotate 10", original.transformed(QTransform().rotate(10), Qt::SmoothTransformation)},
        {"+0.5 EV", exposed(original, 0.5)},
        {"-0.5 EV", exposed(original, -0.5)},
        {"jpeg 60", jpegRoundTrip(original, 60)},
        {"crop", original.copy(original.width() / 8, 0, original.width() * 3 / 4, original.height() * 3 / 4)},
    };
    for (const Case& c : cases) {
        const std::vector<float> print = printOfLargestFace(bitmapOf(c.image), true);
        ASSERT_FALSE(print.empty()) << c.what;
        const float d = faceprint::distance(reference, print);
        std::printf("learned astronaut %s: %.3f\n", c.what, double(d));
        EXPECT_LE(d, 0.3f) << c.what;
    }
    QF_SHARED_FILE_OR_SKIP(statue, "jpeg/iptc-agency-photographer-example.jpg");
    const std::vector<float> other = printOfLargestFace(qftest::loadRgba8(statue), true);
    // As above, an empty print would make the distance infinite and the last limit meaningless.
    ASSERT_FALSE(other.empty());
    const float far = faceprint::distance(reference, other);
    std::printf("learned astronaut / statue: %.3f\n", double(far));
    EXPECT_GT(far, 0.62f);
    // A classical print is never compared with a learned one.
    EXPECT_TRUE(std::isinf(faceprint::distance(reference, printOfLargestFace(bitmapOf(original)))));
}

TEST(FacePrint, DistancesOfEmptyOrForeignPrintsAreInfinite) {
    EXPECT_TRUE(std::isinf(faceprint::distance({}, {})));
    EXPECT_TRUE(std::isinf(faceprint::distance({1, 2}, {1, 2, 3})));
    // Two prints of equal, non-zero length can be compared even when neither is current: {1, 2}
    // against itself gives 0, yet isCurrent refuses it.
    EXPECT_FLOAT_EQ(faceprint::distance({1, 2}, {1, 2}), 0.0f);
    EXPECT_FALSE(faceprint::isCurrent({1, 2}));
}
