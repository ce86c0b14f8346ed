// People: human rectangles, the person matte and person instances, on the
// astronaut portrait (alone and twice side by side) and on a generated scene
// with no one in it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <opencv2/objdetect.hpp>
#include <tuple>

#include "VisionTestImages.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/HumanDetector.h"
#include "platform/vision/PersonSegmenter.h"
#include "support/TestData.h"

using namespace qf::vision;
using qf::imaging::Bitmap;

namespace {

int valueAt(const Bitmap& mask, double x, double y) {
    return mask.row<std::uint8_t>(static_cast<int>(y * mask.height))[static_cast<int>(x * mask.width)];
}

double meanOf(const Bitmap& mask) {
    double sum = 0;
    for (auto v : mask.bytes) sum += v;
    return sum / (255.0 * mask.bytes.size());
}

void expectNear(const NormRect& a, const NormRect& b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.width, b.width, 1e-12);
    EXPECT_NEAR(a.height, b.height, 1e-12);
}

}  // namespace

TEST(VisionPeople, BodyBelowAFace) {
    // w 0.1, h 0.1: 1.8 w either side of the centre, 5.5 h below, 0.3 h above.
    expectNear(bodyBoxFromFace({0.4, 0.6, 0.1, 0.1}), NormRect{0.27, 0.05, 0.36, 0.68});
    // Near the frame's corner the body is cut at the frame.
    expectNear(bodyBoxFromFace({0.0, 0.2, 0.1, 0.1}), NormRect{0, 0, 0.23, 0.33});
}

TEST(VisionPeople, FacesAddBodiesOnlyWhereNoBodyHoldsThem) {
    const std::vector<HumanRect> bodies{{{0.05, 0.0, 0.3, 0.9}, 0.8, false}};
    const std::vector<FaceRect> faces{
        {{0.15, 0.7, 0.1, 0.1}, 0.95},  // inside the body box: nothing added
        {{0.6, 0.6, 0.1, 0.1}, 0.9},    // free: gets its body
        {{0.8, 0.6, 0.1, 0.1}, 0.5},    // not above the "> 0.5" line
    };
    const auto all = withFaceBodies(bodies, faces);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], bodies[0]);
    EXPECT_TRUE(all[1].fromFace);
    EXPECT_DOUBLE_EQ(all[1].confidence, 0.9);
    expectNear(all[1].box, bodyBoxFromFace(faces[1].box));
}

TEST(VisionPeople, PeopleWindowsAreOpenCVsOwnSearch) {
    // The levels scanned as tasks of their own give OpenCV's windows and
    // margins exactly, on pictures where it finds some and where it finds
    // none, of sizes whose level lists end differently.
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const QImage portrait(QString::fromStdString(file.string()));
    cv::HOGDescriptor hog;
    hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    for (const QSize size : {QSize(960, 640), QSize(700, 466), QSize(512, 512), QSize(301, 257)}) {
        QImage canvas(size, QImage::Format_Grayscale8);
        canvas.fill(QColor(150, 150, 150));
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(size.width() / 8, 0, size.height(), size.height()), portrait);
        }
        const cv::Mat grey(canvas.height(), canvas.width(), CV_8UC1, canvas.bits(), canvas.bytesPerLine());
        std::vector<cv::Rect> want, got;
        std::vector<double> wantWeights, gotWeights;
        hog.detectMultiScale(grey, want, wantWeights, 0, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2.0);
        peopleWindows(grey, got, gotWeights);
        const auto sorted = [](const std::vector<cv::Rect>& r, const std::vector<double>& w) {
            std::vector<std::tuple<int, int, int, int, double>> out;
            for (std::size_t i = 0; i < r.size(); ++i) out.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height, w[i]);
            std::sort(out.begin(), out.end());
            return out;
        };
        ASSERT_EQ(got.size(), gotWeights.size());
        EXPECT_EQ(sorted(got, gotWeights), sorted(want, wantWeights)) << size.width() << " x " << size.height();
    }
}

TEST(VisionPeople, AstronautIsOnePersonWithASoftMatte) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const Bitmap bitmap = qftest::loadRgba8(file);
    const auto faces = detectFaceRectangles(bitmap);
    const auto humans = detectHumanRectangles(bitmap, faces);
    ASSERT_FALSE(humans.empty());
    const auto fromFace = std::find_if(humans.begin(), humans.end(), [](const HumanRect& h) { return h.fromFace; });
    ASSERT_NE(fromFace, humans.end());
    EXPECT_GT(fromFace->confidence, 0.5);

    const PersonSegmentation people = segmentPeople(bitmap, faces, humans);
    ASSERT_EQ(people.matte.width, 512);
    ASSERT_EQ(people.matte.height, 512);
    // Rows from the top: face, chest, the grey backdrop top right, the
    // flag's white stripes far left.
    EXPECT_GT(valueAt(people.matte, 0.43, 0.22), 220);
    EXPECT_GT(valueAt(people.matte, 0.45, 0.75), 200);
    EXPECT_LT(valueAt(people.matte, 0.95, 0.05), 30);
    EXPECT_LT(valueAt(people.matte, 0.62, 0.12), 30);
    EXPECT_GT(meanOf(people.matte), 0.2);
    EXPECT_LT(meanOf(people.matte), 0.6);

    ASSERT_EQ(people.instances.count(), 1);
    EXPECT_EQ(people.instances.mask(1).bytes, people.matte.bytes);
    EXPECT_TRUE(people.instances.box(1).contains({0.43, 0.78}));
}

TEST(VisionPeople, TwoPeopleAreTwoInstancesLeftToRight) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const QImage portrait(QString::fromStdString(file.string()));
    // The same portrait twice, the right one smaller and higher: the labels
    // must follow position, not size or detection order.
    QImage canvas(1200, 600, QImage::Format_RGBA8888);
    canvas.fill(QColor(150, 160, 170));
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(60, 40, 560, 560), portrait);
        painter.drawImage(QRect(720, 0, 440, 440), portrait);
    }
    const Bitmap bitmap = qftest::rgba8Of(canvas);
    const auto faces = detectFaceRectangles(bitmap);
    const PersonSegmentation people = segmentPeople(bitmap, faces, detectHumanRectangles(bitmap, faces));
    ASSERT_EQ(people.instances.count(), 2);
    EXPECT_LT(people.instances.box(1).midX(), 0.5);
    EXPECT_GT(people.instances.box(2).midX(), 0.5);
    // Each mask holds its own face and not the other one's.
    const Bitmap left = people.instances.mask(1), right = people.instances.mask(2);
    const double leftFaceX = (60 + 0.43 * 560) / 1200, leftFaceY = (40 + 0.22 * 560) / 600;
    const double rightFaceX = (720 + 0.43 * 440) / 1200, rightFaceY = (0.22 * 440) / 600;
    EXPECT_GT(valueAt(left, leftFaceX, leftFaceY), 200);
    EXPECT_EQ(valueAt(left, rightFaceX, rightFaceY), 0);
    EXPECT_GT(valueAt(right, rightFaceX, rightFaceY), 200);
    EXPECT_EQ(valueAt(right, leftFaceX, leftFaceY), 0);
    EXPECT_EQ(people.instances.mask({1, 2}).bytes, people.matte.bytes);
}

TEST(VisionPeople, SceneWithoutPeopleHasAnEmptyMatte) {
    const Bitmap scene = qftest::shapesScene(900, 600, {{QRect(80, 220, 180, 180), QColor(200, 40, 40), true},
                                                        {QRect(380, 330, 150, 150), QColor(40, 150, 60)},
                                                        {QRect(640, 90, 160, 240), QColor(40, 60, 190)}});
    const auto faces = detectFaceRectangles(scene);
    const auto humans = detectHumanRectangles(scene, faces);
    for (const HumanRect& h : humans) EXPECT_LT(h.confidence, 0.5);
    const PersonSegmentation people = segmentPeople(scene, faces, humans);
    ASSERT_EQ(people.matte.width, 900);
    ASSERT_EQ(people.matte.height, 600);
    EXPECT_EQ(meanOf(people.matte), 0.0);
    EXPECT_TRUE(people.instances.empty());
}
