// Faces on real pictures: the astronaut portrait (one clear frontal face) as
// it is, placed off-centre on a wide canvas, and shrunk so its face is about
// 65 px wide on a 1600 px preview; and a generated scene without any face.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "VisionTestImages.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/DlibFaces.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/FaceQuality.h"
#include "support/TestData.h"

using namespace qf::vision;

namespace {

NormRect boundsOf(const std::vector<NormPoint>& points) {
    NormRect r{points.front().x, points.front().y, 0, 0};
    for (const auto& p : points) r = r.united(NormRect{p.x, p.y, 1e-9, 1e-9});
    return r;
}

double meanY(const std::vector<NormPoint>& points) {
    double sum = 0;
    for (const auto& p : points) sum += p.y;
    return sum / points.size();
}

double meanX(const std::vector<NormPoint>& points) {
    double sum = 0;
    for (const auto& p : points) sum += p.x;
    return sum / points.size();
}

class AstronautFace : public ::testing::Test {
protected:
    // The portrait is decoded and analysed once for the whole suite.
    void SetUp() override {
        QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
        if (!landmarkModelAvailable()) GTEST_SKIP() << "landmark model absent";
        if (picture) return;
        picture = new QImage(QString::fromStdString(file.string()));
        bitmap = new qf::imaging::Bitmap(qftest::rgba8Of(*picture));
        faces = new std::vector<FaceShape>(detectFaceLandmarks(*bitmap));
    }
    static void TearDownTestSuite() {
        delete faces, delete bitmap, delete picture;
        faces = nullptr, bitmap = nullptr, picture = nullptr;
    }

    static QImage* picture;
    static qf::imaging::Bitmap* bitmap;
    static std::vector<FaceShape>* faces;
};

QImage* AstronautFace::picture = nullptr;
qf::imaging::Bitmap* AstronautFace::bitmap = nullptr;
std::vector<FaceShape>* AstronautFace::faces = nullptr;

}  // namespace

TEST_F(AstronautFace, OneConfidentFaceWhereTheFaceIs) {
    ASSERT_EQ(faces->size(), 1u);
    const FaceShape& f = faces->front();
    EXPECT_GT(f.confidence, 0.9);
    // The face sits in the upper middle of the portrait, rows ~65–180 of 512
    // from the top, columns ~175–270: in the bottom-left convention, high y.
    EXPECT_NEAR(f.box.midX(), 222.0 / 512, 0.04);
    EXPECT_NEAR(f.box.midY(), 1 - 120.0 / 512, 0.05);
    EXPECT_NEAR(f.box.width, 90.0 / 512, 0.03);
}

TEST_F(AstronautFace, LandmarksLieInsideTheFaceTheRightWayRound) {
    ASSERT_EQ(faces->size(), 1u);
    const FaceShape& f = faces->front();
    ASSERT_TRUE(f.hasLandmarks());
    EXPECT_EQ(f.leftEye.size(), 6u);
    EXPECT_EQ(f.rightEye.size(), 6u);
    EXPECT_EQ(f.outerLips.size(), 12u);
    EXPECT_EQ(f.innerLips.size(), 8u);
    EXPECT_EQ(f.contour.size(), 17u);

    for (const auto* group : {&f.leftEye, &f.rightEye, &f.leftBrow, &f.rightBrow, &f.outerLips, &f.innerLips,
                              &f.nose, &f.noseCrest})
        for (const NormPoint& p : *group) EXPECT_TRUE(f.box.contains(p)) << p.x << ", " << p.y;
    // The jaw line may reach a little past the box at the ears and chin.
    const NormRect grown = f.box.insetBy(-0.1 * f.box.width, -0.1 * f.box.height);
    for (const NormPoint& p : f.contour) EXPECT_TRUE(grown.contains(p)) << p.x << ", " << p.y;

    // y grows upwards: brows above eyes above nose tip above mouth above chin.
    EXPECT_GT(meanY(f.leftBrow), meanY(f.leftEye));
    EXPECT_GT(meanY(f.rightBrow), meanY(f.rightEye));
    EXPECT_GT(meanY(f.leftEye), f.noseCrest.back().y);
    EXPECT_GT(f.noseCrest.back().y, meanY(f.outerLips));
    EXPECT_GT(meanY(f.outerLips), f.contour[8].y);
    EXPECT_GT(f.medianLine.front().y, f.medianLine.back().y);
    // Left is the picture's left.
    EXPECT_LT(meanX(f.leftEye), meanX(f.rightEye));
    EXPECT_LT(meanX(f.leftBrow), meanX(f.rightBrow));
    EXPECT_LT(f.contour.front().x, f.contour.back().x);
    // The mouth opening lies inside the lips.
    const NormRect lips = boundsOf(f.outerLips);
    for (const NormPoint& p : f.innerLips) EXPECT_TRUE(lips.insetBy(-1e-6, -1e-6).contains(p));
}

TEST_F(AstronautFace, PupilsAreFoundInsideOpenEyes) {
    ASSERT_EQ(faces->size(), 1u);
    const FaceShape& f = faces->front();
    ASSERT_TRUE(f.leftPupil.has_value());
    ASSERT_TRUE(f.rightPupil.has_value());
    EXPECT_TRUE(boundsOf(f.leftEye).contains(*f.leftPupil));
    EXPECT_TRUE(boundsOf(f.rightEye).contains(*f.rightPupil));
}

TEST_F(AstronautFace, SharpFrontalFaceScoresBetterThanItsBlurredCopy) {
    ASSERT_EQ(faces->size(), 1u);
    const GreyPixels grey = greyOf(Rgba8View(*bitmap));
    const auto sharp = faceCaptureQuality(grey, faces->front());
    ASSERT_TRUE(sharp.has_value());
    EXPECT_GT(*sharp, 0.6);
    EXPECT_LE(*sharp, 1.0);

    const QImage blurred = picture->scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(512, 512, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const GreyPixels blurredGrey = greyOf(Rgba8View(qftest::rgba8Of(blurred)));
    const auto soft = faceCaptureQuality(blurredGrey, faces->front());
    ASSERT_TRUE(soft.has_value());
    EXPECT_LT(*soft, *sharp - 0.1);

    FaceShape outside = faces->front();
    outside.box = {1.5, 1.5, 0.2, 0.2};
    EXPECT_FALSE(faceCaptureQuality(grey, outside).has_value());
}

TEST_F(AstronautFace, OffCentrePlacementOnAWideCanvasMapsBack) {
    // 1400 × 800 canvas, the 512 px portrait drawn at 2× into (700, 60): a
    // frame where x and y scale differently and nothing is centred.
    ASSERT_EQ(faces->size(), 1u);
    const QRect where(700, 60, 1024, 1024);
    const qf::imaging::Bitmap canvas = qftest::placedOnCanvas(*picture, 1400, 800, where);
    const auto found = detectFaceLandmarks(canvas);
    ASSERT_EQ(found.size(), 1u);
    // Where the original face must land on the canvas, in canvas pixels.
    const PixelRect original = pixelRect(faces->front().box, 512, 512);
    const PixelRect expected{where.x() + 2 * original.x, where.y() + 2 * original.y, 2 * original.width,
                             2 * original.height};
    const PixelRect got = pixelRect(found.front().box, 1400, 800);
    EXPECT_NEAR(got.x, expected.x, 16);
    EXPECT_NEAR(got.y, expected.y, 16);
    EXPECT_NEAR(got.width, expected.width, 20);
    const PixelPoint eye = pixelPoint(found.front().leftEye[0], 1400, 800);
    const PixelPoint originalEye = pixelPoint(faces->front().leftEye[0], 512, 512);
    EXPECT_NEAR(eye.x, where.x() + 2 * originalEye.x, 8);
    EXPECT_NEAR(eye.y, where.y() + 2 * originalEye.y, 8);
}

TEST_F(AstronautFace, SixtyPixelFaceOnACullingPreviewIsFound) {
    // Culling judges faces from 60 px on a 1600 px preview; the detector
    // upsamples to reach them.
    const qf::imaging::Bitmap preview = qftest::placedOnCanvas(*picture, 1600, 1067, QRect(900, 300, 384, 384));
    const auto found = detectFaceRectangles(preview);
    const auto face = std::find_if(found.begin(), found.end(),
                                   [](const FaceRect& f) { return f.confidence > faceDecisionConfidence; });
    ASSERT_NE(face, found.end());
    EXPECT_NEAR(face->box.width * 1600, 66, 12);
}

TEST_F(AstronautFace, LandmarksFromTheGreyCopyAreThoseFromThePicture) {
    const std::vector<FaceRect> found = detectFaceRectangles(*bitmap);
    ASSERT_FALSE(found.empty());
    std::vector<FaceRect> withWeak = found;
    withWeak.push_back({{0.6, 0.1, 0.2, 0.2}, 0.1});  // below the decision: dropped by both
    const GreyPixels grey = greyOf(Rgba8View(*bitmap));
    for (const std::vector<FaceRect>& candidates : {found, withWeak, std::vector<FaceRect>{}}) {
        SCOPED_TRACE(candidates.size());
        EXPECT_EQ(detectFaceLandmarks(grey, candidates), detectFaceLandmarks(*bitmap, candidates));
    }
    EXPECT_EQ(detectFaceLandmarks(grey, found), *faces);
}

TEST(VisionFaces, SceneWithoutPeopleHasNoFace) {
    const auto scene = qftest::shapesScene(900, 600, {{QRect(80, 220, 180, 180), QColor(200, 40, 40), true},
                                                      {QRect(640, 90, 160, 240), QColor(40, 60, 190)}});
    EXPECT_TRUE(detectFaceLandmarks(scene).empty());
    for (const FaceRect& f : detectFaceRectangles(scene)) EXPECT_LE(f.confidence, faceDecisionConfidence);
    EXPECT_TRUE(detectFaceLandmarks(qf::imaging::Bitmap()).empty());
}

// Real photos without people (a squirrel in ivy, landscapes, buildings, a
// waterfall): nothing counts as a face, whichever detector answers. The
// squirrel's own face is the closest call (about 0.49 from the learned one).
TEST(VisionFaces, RealPhotosWithoutPeopleHaveNoFace) {
    int checked = 0;
    for (const char* name : {"jpeg/IMG_5910.jpg", "jpeg/DSCN0010.jpg", "jpeg/Canon_40D.jpg", "jpeg/GPS.jpg",
                             "jpeg/IPTC.jpg", "jpeg/XMP.jpg", "jpeg/orientation/landscape_1.jpg"}) {
        const auto file = qftest::sharedFile(name);
        if (!file) continue;
        ++checked;
        for (const FaceRect& f : detectFaceRectangles(qftest::loadRgba8(*file)))
            EXPECT_LE(f.confidence, faceDecisionConfidence) << name << " at " << f.box.x << ", " << f.box.y;
    }
    if (checked == 0) GTEST_SKIP() << "no shared photos here";
}

TEST(VisionFaces, ConfidenceCalibration) {
    // dlib's score 0.25 is the "> 0.5" line; clear faces score 1 and more.
    EXPECT_NEAR(faceConfidence(0.25), 0.5, 1e-12);
    EXPECT_GT(faceConfidence(1.0), 0.9);
    EXPECT_LT(faceConfidence(0.0), 0.35);
    EXPECT_LT(faceConfidence(-0.2), faceConfidence(0.0));
}

TEST(VisionFaces, GuessedBodyPoseFollowsTheFaceBox) {
    const NormRect face{0.4, 0.6, 0.1, 0.2};  // w 0.1, h 0.2, mx 0.45, y0 0.6
    const BodyPose p = BodyPose::guess(face, 1.5);
    EXPECT_TRUE(p.guessed);
    EXPECT_EQ(p, BodyPose::guess(face, 0.5));  // the aspect has no effect
    struct Joint {
        const std::optional<NormPoint>& point;
        double x, y;
    };
    const double ys = 0.6 - 0.03 - 0.05, yh = 0.6 - 0.54;
    for (const Joint& j : {Joint{p.neck, 0.45, 0.57}, Joint{p.leftShoulder, 0.325, ys},
                           Joint{p.rightShoulder, 0.575, ys}, Joint{p.leftElbow, 0.45 - 0.13125, ys - 0.28},
                           Joint{p.rightWrist, 0.45 + 0.11875, ys - 0.54}, Joint{p.leftHip, 0.355, yh},
                           Joint{p.root, 0.45, yh}, Joint{p.rightKnee, 0.52, yh - 0.44}}) {
        ASSERT_TRUE(j.point.has_value());
        EXPECT_NEAR(j.point->x, j.x, 1e-12);
        EXPECT_NEAR(j.point->y, j.y, 1e-12);
    }
    EXPECT_LT(p.leftShoulder->x, p.rightShoulder->x);
    EXPECT_FALSE(p.leftAnkle.has_value());
    EXPECT_FALSE(p.rightAnkle.has_value());
    EXPECT_TRUE(BodyPose::detect(qf::imaging::Bitmap(64, 64, qf::imaging::PixelFormat::RGBA8)).empty());
}

// The landmark model read quickly is dlib's own reading, member for member:
// written back in dlib's format it is the file byte for byte. A cut or
// altered file is refused by the quick reader, for dlib's to judge.
TEST(VisionFaces, QuickLandmarkModelReadIsTheFileItself) {
    namespace fs = std::filesystem;
    const fs::path model = qf::vision::dlibfaces::landmarkModelPath();
    if (!fs::exists(model)) GTEST_SKIP() << "landmark model absent";
    std::ifstream in(model, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<std::string> quick = qf::vision::dlibfaces::quickLandmarkModelBytes(model);
    ASSERT_TRUE(quick.has_value());
    EXPECT_TRUE(*quick == bytes) << quick->size() << " bytes written back of " << bytes.size();

    const qftest::TempDir dir;
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string otherVersion = bytes;
    otherVersion[1] = 2;  // the version's one byte
    std::string textNumber = bytes;
    textNumber[6] = '1';  // after the version and the mean shape's two sizes: its first number, as old text
    for (const Damage& d : {Damage{"cut short", bytes.substr(0, bytes.size() / 3)},
                            Damage{"a trailing byte", bytes + '\0'}, Damage{"another version", otherVersion},
                            Damage{"a number as text", textNumber}}) {
        const fs::path file = dir / "model.dat";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
        EXPECT_FALSE(qf::vision::dlibfaces::quickLandmarkModelBytes(file).has_value()) << d.what;
    }
}
