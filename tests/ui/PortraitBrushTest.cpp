// The portrait area brush on the fitted photo in the real window: a click is
// a one-point stroke, a drag gives the same normalised points and radius at
// every window width and scale factor, "Bớt" stores an erase stroke, a
// stroke released after another photo opened is stored nowhere; and the
// rendered canvas changes where the skin panel says it does.
#include <QTemporaryDir>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/source/ImageSource.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/canvas/PortraitCanvas.h"
#include "ui/controls/BrushPainter.h"

using namespace uitest;
using qf::Adjustments;
using qf::BrushStroke;
using qf::PortraitBrushTarget;

namespace {

class PortraitBrushTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto astronaut = qftest::sharedFile("faces/astronaut.png");
        if (!astronaut) GTEST_SKIP() << "shared test data absent";
        // The portrait and a copy in one folder: both open in one tab.
        first = temp.path() + QStringLiteral("/a.png");
        second = temp.path() + QStringLiteral("/b.png");
        ASSERT_TRUE(QImage(qpath(*astronaut)).save(first));
        ASSERT_TRUE(QImage(qpath(*astronaut)).save(second));
        ASSERT_TRUE(openPhoto(first.toStdString()));
        library().setShowGrid(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return photo()->isVisible() && !photo()->frame().isEmpty(); }, kWait));
    }
    qf::ui::PhotoLayer* photo() { return content()->canvas()->photo(); }
    qf::ui::PortraitCanvas* layer() { return photo()->findChild<qf::ui::PortraitCanvas*>(); }
    // The painter over the photo while the area brush paints (else null).
    qf::ui::BrushPainter* painter() { return layer() ? layer()->painter() : nullptr; }
    // A point of the photo (fractions) in the painter's coordinates.
    QPoint at(double x, double y) { return painter()->position(qf::NPoint{x, y}).toPoint(); }
    void drag(const std::vector<QPointF>& points) {
        QTest::mousePress(painter(), Qt::LeftButton, {}, at(points[0].x(), points[0].y()));
        for (size_t i = 1; i < points.size(); ++i) QTest::mouseMove(painter(), at(points[i].x(), points[i].y()));
        QTest::mouseRelease(painter(), Qt::LeftButton, {}, at(points.back().x(), points.back().y()));
    }
    QList<BrushStroke> skinStrokes() { return editor().portraitStrokes(PortraitBrushTarget::skin()); }

    QTemporaryDir temp;
    QString first, second;
};

// The mean absolute difference between neighbouring pixels' luminance over
// a rectangle of the image (fractions), on 0..255.
double localContrast(const QImage& image, QRectF box) {
    const QRect r(int(box.left() * image.width()), int(box.top() * image.height()), int(box.width() * image.width()),
                  int(box.height() * image.height()));
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y < r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x) {
            sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y)));
            ++n;
        }
    return n ? sum / n : 0;
}

double meanLevel(const QImage& image, QRectF box) {
    double sum = 0;
    int n = 0;
    for (int y = int(box.top() * image.height()); y < int(box.bottom() * image.height()); ++y)
        for (int x = int(box.left() * image.width()); x < int(box.right() * image.width()); ++x) {
            sum += qGray(image.pixel(x, y));
            ++n;
        }
    return n ? sum / n : 0;
}

}  // namespace

TEST_F(PortraitBrushTest, StrokesAreNormalisedToTheFittedPhotoAtEveryWindowSize) {
    EXPECT_EQ(painter(), nullptr);
    editor().setPortraitBrush(PortraitBrushTarget::skin());
    ASSERT_NE(painter(), nullptr);
    // A click is a one-point stroke.
    QTest::mouseClick(painter(), Qt::LeftButton, {}, at(0.5, 0.5));
    ASSERT_EQ(skinStrokes().size(), 1);
    EXPECT_EQ(skinStrokes()[0].points.size(), 1);

    // The same drag at two window widths: the same points and radius.
    std::vector<BrushStroke> made;
    for (int width : {1000, 1600}) {
        window->resize(width, 900);
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return painter() && painter()->width() > 0; }, kWait));
        QApplication::processEvents();
        const int before = int(skinStrokes().size());
        drag({{0.3, 0.3}, {0.4, 0.35}, {0.5, 0.4}});
        ASSERT_EQ(skinStrokes().size(), before + 1) << width;
        made.push_back(skinStrokes().last());
    }
    EXPECT_EQ(made[0].radius, made[1].radius);
    EXPECT_EQ(made[0].radius, editor().brushSize());
    ASSERT_EQ(made[0].points.size(), made[1].points.size());
    // Within a logical pixel of the smaller window, at scale 1 and 2 alike.
    const double pixel = 1.5 / 400;
    for (int i = 0; i < made[0].points.size(); ++i) {
        EXPECT_NEAR(made[0].points[i].x, made[1].points[i].x, pixel) << i;
        EXPECT_NEAR(made[0].points[i].y, made[1].points[i].y, pixel) << i;
    }
    EXPECT_NEAR(made[0].points[0].x, 0.3, pixel);
    EXPECT_NEAR(made[0].points[2].y, 0.4, pixel);

    // "Bớt": the next stroke erases; a stroke in progress is drawn blue.
    editor().setBrushErase(true);
    QTest::mousePress(painter(), Qt::LeftButton, {}, at(0.6, 0.6));
    QTest::mouseMove(painter(), at(0.65, 0.62));
    QTest::mouseMove(painter(), at(0.7, 0.66));
    saveScreen(content()->canvas(), QStringLiteral("portrait-stroke-in-progress"));
    QTest::mouseRelease(painter(), Qt::LeftButton, {}, at(0.7, 0.66));
    EXPECT_TRUE(skinStrokes().last().erase);
    EXPECT_FALSE(editor().zoomed());
}

TEST_F(PortraitBrushTest, AStrokeReleasedAfterAPhotoSwitchIsStoredNowhere) {
    editor().setPortraitBrush(PortraitBrushTarget::skin());
    auto* p = painter();
    ASSERT_NE(p, nullptr);
    QTest::mousePress(p, Qt::LeftButton, {}, at(0.3, 0.3));
    QTest::mouseMove(p, at(0.4, 0.4));
    manager->openPhotos(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == second && settled(); }, kWait));
    ASSERT_TRUE(editor().portraitBrush().has_value()) << "the brush stays armed across photos";
    QTest::mouseRelease(p, Qt::LeftButton, {}, at(0.4, 0.4));
    EXPECT_TRUE(skinStrokes().isEmpty()) << "the new photo took the old photo's stroke";
    ASSERT_TRUE(openPhoto(first.toStdString()));
    EXPECT_TRUE(skinStrokes().isEmpty());
    // With the heal brush on or in crop mode there is no painter; the area stays drawn.
    editor().setPortraitBrush(PortraitBrushTarget::skin());
    ASSERT_NE(painter(), nullptr);
    editor().setHealMode(true);
    EXPECT_EQ(painter(), nullptr);
    editor().setHealMode(false);
    editor().setPortraitBrush(PortraitBrushTarget::skin());
    editor().setCropMode(true);
    EXPECT_EQ(painter(), nullptr);
    editor().setCropMode(false);
    EXPECT_NE(painter(), nullptr);
}

TEST_F(PortraitBrushTest, SkinSmoothingSoftensTheFaceAndLeavesTheBackground) {
    // The face, from the photo's own detection.
    bool found = false;
    editor().loadFaceThumbs([&](QList<qf::FaceThumb>, double) { found = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, kWait));
    const auto faces = editor().source()->faceCache().value_or(std::vector<qf::vision::FaceShape>{});
    if (faces.empty()) GTEST_SKIP() << "no face found on the portrait";
    const auto& b = faces[0].box;
    // The inner part of the box (top-left origin), clear of hair and edges.
    const QRectF face(b.x + 0.25 * b.width, 1 - (b.y + 0.75 * b.height), 0.5 * b.width, 0.5 * b.height);
    const QRectF corner(0.0, 0.0, 0.12, 0.12);
    const QImage before = editor().displayImage().convertToFormat(QImage::Format_RGB32);
    Adjustments a = editor().adjustments();
    a.portrait.smooth = 100;
    editor().setAdjustments(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && editor().displayImage() != before; }, kWait));
    const QImage after = editor().displayImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(localContrast(after, face), localContrast(before, face) * 0.97);
    EXPECT_NEAR(meanLevel(after, corner), meanLevel(before, corner), 1.0);
}
