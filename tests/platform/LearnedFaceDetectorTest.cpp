// The learned face detector: its decoding on made-up network outputs, and its
// reach on real pictures (the astronaut's head pasted at face widths from
// 1.5 % of the frame up onto real photos). The reach test skips when
// face-detect.onnx is not built; the face tests of VisionFacesTest run on
// whichever detector answers, and once more without any model (the HOG
// stand-in, see tests/CMakeLists.txt). Concurrent callers get what they get
// alone.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <thread>

#include "VisionTestImages.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/LearnedFaceDetector.h"
#include "platform/vision/VisionModels.h"
#include "support/TestData.h"

using namespace qf::vision;

namespace {

// The logit of a score.
float logit(double s) { return float(std::log(s / (1 - s))); }

// The astronaut's head, feathered into an ellipse, drawn so its face (the
// 87 px window around (222, 126) of the portrait, brows to chin) is `side`
// pixels wide and centred on `centre`.
void pasteHead(QImage& canvas, const QImage& portrait, double side, QPointF centre, bool mirrored) {
    const QRect crop(222 - 90, 126 - 105, 180, 210);
    QImage head = portrait.copy(crop).convertToFormat(QImage::Format_ARGB32);
    if (mirrored) head = head.mirrored(true, false);
    {
        QImage alpha(head.size(), QImage::Format_ARGB32);
        alpha.fill(Qt::transparent);
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(90, 105);
        p.scale(0.42 * 180, 0.46 * 210);
        QRadialGradient feather(QPointF(0, 0), 1.0);
        feather.setColorAt(0.0, Qt::black);
        feather.setColorAt(0.85, Qt::black);
        feather.setColorAt(1.0, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(feather);
        p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
        p.end();
        QPainter mask(&head);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, alpha);
    }
    const double k = side / 87.0;
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(centre.x() - 90 * k, centre.y() - 105 * k, 180 * k, 210 * k), head);
}

}  // namespace

TEST(LearnedFaceDetector, DecodesAnchorsAndMergesOverlapsByScore) {
    // A 2 × 2 grid at stride 16 with 2 anchors: anchor 1 of cell (x 1, y 0)
    // holds a face; everything else is background or not a number.
    const int cols = 2, rows = 2, plane = cols * rows;
    std::vector<float> scores(2 * plane, -8.f), boxes(2 * 16 * plane, 0.f);
    auto reg = [&](int anchor, int k, int y, int x) -> float& { return boxes[(anchor * 16 + k) * plane + y * cols + x]; };
    scores[1 * plane + 0 * cols + 1] = logit(0.9);
    reg(1, 0, 0, 1) = 2, reg(1, 1, 0, 1) = -3, reg(1, 2, 0, 1) = 20, reg(1, 3, 0, 1) = 20;
    scores[0 * plane + 1 * cols + 0] = std::nanf("");
    scores[0 * plane + 1 * cols + 1] = logit(0.7);
    reg(0, 2, 1, 1) = std::nanf("");  // a score with a broken box: skipped
    const auto found = decodeBlazeFace(scores.data(), boxes.data(), cols, rows, 2, 16, 0.5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].score, 0.9, 1e-6);
    // Centre (1.5 × 16 + 2, 0.5 × 16 − 3) = (26, 5), 20 px square.
    EXPECT_NEAR(found[0].window.x, 16, 1e-4);
    EXPECT_NEAR(found[0].window.y, -5, 1e-4);
    EXPECT_NEAR(found[0].window.width, 20, 1e-4);

    // Two overlapping windows become their score-weighted average with the
    // best score; a separate one stays; the order given does not matter.
    const std::vector<ScoredFaceWindow> windows{{{100, 100, 40, 40}, 0.6}, {{10, 10, 20, 20}, 0.7},
                                                {{110, 100, 40, 40}, 0.9}};
    for (auto given : {windows, std::vector<ScoredFaceWindow>(windows.rbegin(), windows.rend())}) {
        const auto merged = mergeOverlappingWindows(given, 0.3);
        ASSERT_EQ(merged.size(), 2u);
        EXPECT_DOUBLE_EQ(merged[0].score, 0.9);
        EXPECT_NEAR(merged[0].window.x, (0.6 * 100 + 0.9 * 110) / 1.5, 1e-9);
        EXPECT_NEAR(merged[1].window.x, 10, 1e-9);
    }

    // The network's 0.6 is the callers' "> 0.5"; clear faces are confident;
    // the animal-face and foliage range stays below the line.
    EXPECT_NEAR(learnedFaceConfidence(0.6), faceDecisionConfidence, 1e-12);
    EXPECT_GT(learnedFaceConfidence(0.9), 0.93);
    EXPECT_LT(learnedFaceConfidence(0.55), 0.45);
    EXPECT_LT(learnedFaceConfidence(0.5), learnedFaceConfidence(0.55));
}

// Faces from 1.5 % of the frame's width (the smallest face the photo
// fingerprint counts) up to 130 px, on three real 1200 px photos without
// people: each is found where it was put, at about its size, and nothing
// else counts as a face. The HOG stand-in misses everything below ~33 px.
TEST(LearnedFaceDetector, FindsFacesFromOnePointFivePercentOfTheFrameOnRealPhotos) {
    if (visionModelFile("face-detect.onnx").empty())
        GTEST_SKIP() << "face-detect.onnx is not built here (run scripts/fetch-models.sh, then build): the HOG "
                        "stand-in answers instead";
    QF_SHARED_FILE_OR_SKIP(portraitFile, "faces/astronaut.png");
    const QImage portrait(QString::fromStdString(portraitFile.string()));
    const double sizes[] = {18, 21, 24, 28, 33, 40, 50, 64, 90, 130};
    for (const char* name : {"jpeg/IMG_5910.jpg", "jpeg/DSCN0010.jpg", "jpeg/orientation/landscape_1.jpg"}) {
        SCOPED_TRACE(name);
        const auto file = qftest::sharedFile(name);
        if (!file) continue;
        QImage picture = QImage(QString::fromStdString(file->string()))
                             .scaledToWidth(1200, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
        std::vector<QPointF> centres;
        for (int i = 0; i < 10; ++i) {
            centres.emplace_back(100 + (i % 5) * 230, 150 + (i / 5) * (picture.height() - 300));
            pasteHead(picture, portrait, sizes[i], centres.back(), i % 2);
        }
        const auto found = detectFaceRectangles(qftest::rgba8Of(picture));
        std::vector<bool> matched(10, false);
        for (const FaceRect& f : found) {
            if (!(f.confidence > faceDecisionConfidence)) continue;
            const PixelRect w = detectorWindow(f.box, picture.width(), picture.height());
            const QPointF centre(w.x + w.width / 2, w.y + w.height / 2);
            int which = -1;
            for (int i = 0; i < 10; ++i)
                if (std::hypot(centre.x() - centres[i].x(), centre.y() - centres[i].y()) < 0.35 * sizes[i] + 3)
                    which = i;
            ASSERT_GE(which, 0) << "a face where none was put, at " << centre.x() << ", " << centre.y();
            EXPECT_FALSE(matched[which]) << sizes[which] << " px face found twice";
            matched[which] = true;
            EXPECT_GT(w.width, 0.7 * sizes[which]) << sizes[which];
            EXPECT_LT(w.width, 1.35 * sizes[which]) << sizes[which];
        }
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(matched[i]) << sizes[i] << " px face missed";
    }
}

// More callers at once than the detector keeps networks for, on pictures of
// two sizes (so networks are shared across input shapes): each gets exactly
// what it gets alone.
TEST(LearnedFaceDetector, ConcurrentCallersGetTheAnswersTheyGetAlone) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const QImage portrait(QString::fromStdString(file.string()));
    const std::vector<qf::imaging::Bitmap> pictures{
        qftest::rgba8Of(portrait), qftest::placedOnCanvas(portrait, 1400, 800, QRect(700, 60, 1024, 1024))};
    std::vector<std::vector<FaceRect>> alone;
    for (const auto& p : pictures) alone.push_back(detectFaceRectangles(p));
    ASSERT_FALSE(alone[0].empty());
    ASSERT_FALSE(alone[1].empty());
    std::vector<std::vector<FaceRect>> together(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < together.size(); ++i)
        threads.emplace_back([&, i] { together[i] = detectFaceRectangles(pictures[i % 2]); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < together.size(); ++i) EXPECT_EQ(together[i], alone[i % 2]) << i;
}
