// The crop and straighten overlays: the grip hit test and the drag maths as
// tables, then the real overlays on the canvas of the real window.
#include <QMouseEvent>

#include <cmath>

#include "UiTestSupport.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/CropMath.h"
#include "ui/controls/CropOverlay.h"
#include "ui/controls/StraightenLineOverlay.h"

using namespace uitest;
using qf::ui::CropMath::Grip;
namespace CropMath = qf::ui::CropMath;

namespace {


qf::GeometryLayout unitBox(double boxAspect) {
    qf::GeometryLayout l;
    l.quad = {qf::imaging::Point{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    l.boxAspect = boxAspect;
    l.photoAspect = boxAspect;
    return l;
}

void expectRect(const qf::imaging::Rect& r, double x, double y, double w, double h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-5) << what;
    EXPECT_NEAR(r.y, y, 1e-5) << what;
    EXPECT_NEAR(r.width, w, 1e-5) << what;
    EXPECT_NEAR(r.height, h, 1e-5) << what;
}

}  // namespace

TEST(CropMath, HitTestTable) {
    const QRectF wide(50, 50, 200, 100), narrow(50, 50, 20, 100);
    struct Case {
        QRectF rect;
        QPointF p;
        std::optional<Grip> grip;
    };
    const Case cases[] = {
        {wide, {55, 45}, Grip::nw},   {wide, {150, 37}, Grip::n},   {wide, {150, 36}, std::nullopt},
        {wide, {270, 100}, std::nullopt}, {wide, {70, 70}, Grip::move}, {wide, {250, 100}, Grip::e},
        {wide, {245, 148}, Grip::se}, {wide, {150, 160}, Grip::s},  {narrow, {60, 100}, Grip::w},
        {narrow, {60, 55}, Grip::nw}, {narrow, {73, 100}, Grip::e},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropMath::hit(c.p, c.rect), c.grip) << c.p.x() << "," << c.p.y();
}

TEST(CropMath, DragsKeepRatiosMinimumsAndThePhoto) {
    using qf::imaging::Rect;
    // Free: the right side stops 0.04 right of the left side.
    expectRect(CropMath::update(Grip::e, Rect{0.2, 0.2, 0.3, 0.3}, {-0.5, 0}, unitBox(1.5), std::nullopt), 0.2, 0.2,
               0.04, 0.3, "free e");
    // Square on a 3:2 box: width 0.3 gives height 0.45, centred on the start.
    expectRect(CropMath::update(Grip::e, Rect{0.1, 0.2, 0.2, 0.2}, {0.1, 0}, unitBox(1.5), 1.0), 0.1, 0.075, 0.3,
               0.45, "square e");
    // Corners cover the dragged rectangle, anchored at the opposite corner.
    expectRect(CropMath::update(Grip::se, Rect{0.2, 0.2, 0.2, 0.2}, {0.1, 0.05}, unitBox(1), 1.0), 0.2, 0.2, 0.3,
               0.3, "square se");
    expectRect(CropMath::update(Grip::nw, Rect{0.2, 0.2, 0.2, 0.2}, {-0.1, -0.05}, unitBox(1), 1.0), 0.1, 0.1, 0.3,
               0.3, "square nw");
    // A diagonal move out through the right edge stops there on both axes together.
    const Rect moved = CropMath::update(Grip::move, Rect{0.5, 0.2, 0.3, 0.3}, {0.4, 0.2}, unitBox(1.5), std::nullopt);
    EXPECT_NEAR(moved.maxX(), 1, 1e-5);
    EXPECT_NEAR(moved.y, 0.3, 1e-5);
    // Free edges move apart from each other.
    expectRect(CropMath::update(Grip::n, Rect{0.2, 0.2, 0.3, 0.3}, {0.3, -0.1}, unitBox(1.5), std::nullopt), 0.2, 0.1,
               0.3, 0.4, "free n");
}

class OverlayTest : public WindowFixture {};

TEST_F(OverlayTest, CropOverlayCoversTheFrameAndDragsTheCrop) {
    auto photo = qftest::sharedFile("raw/colorchart.dng");
    if (!photo) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openPhoto(*photo));
    library().setShowGrid(false);
    qf::ui::PhotoLayer* layer = content()->canvas()->photo();
    auto* crop = layer->findChild<qf::ui::CropOverlay*>();
    ASSERT_NE(crop, nullptr);
    EXPECT_FALSE(crop->isVisible());
    editor().setCropMode(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return crop->isVisible() && settled(); }, kWait));
    EXPECT_EQ(crop->geometry(), layer->frame().toAlignedRect());

    // Drag the right edge 60 points left with the original ratio kept.
    const QRectF before = crop->cropRect();
    const QPointF grip(before.right(), before.center().y());
    mouse(crop, QEvent::MouseButtonPress, grip);
    mouse(crop, QEvent::MouseMove, grip - QPointF(30, 0));
    mouse(crop, QEvent::MouseMove, grip - QPointF(60, 0));
    ASSERT_TRUE(editor().adjustments().crop.has_value());
    const qf::CropRect c = *editor().adjustments().crop;
    EXPECT_NEAR(c.w, (before.width() - 60) / crop->width(), 1e-6);
    EXPECT_LT(c.h, 1.0);  // the original ratio keeps the height in step
    saveScreen(window.get(), QStringLiteral("crop-overlay-colorchart"));
    mouse(crop, QEvent::MouseButtonRelease, grip - QPointF(60, 0));

    // A press outside every grip and the rectangle does nothing.
    const qf::CropRect kept = *editor().adjustments().crop;
    mouse(crop, QEvent::MouseButtonPress, {crop->width() - 2.0, crop->height() - 2.0});
    mouse(crop, QEvent::MouseMove, {crop->width() - 40.0, crop->height() - 40.0});
    mouse(crop, QEvent::MouseButtonRelease, {crop->width() - 40.0, crop->height() - 40.0});
    EXPECT_EQ(*editor().adjustments().crop, kept);

    // A double click ends crop mode; the crop stays.
    QTest::mouseDClick(crop, Qt::LeftButton, {}, crop->cropRect().center().toPoint());
    EXPECT_FALSE(editor().cropMode());
    EXPECT_EQ(*editor().adjustments().crop, kept);
}

TEST_F(OverlayTest, StraightenLineTurnsTheRotation) {
    auto photo = qftest::sharedFile("faces/astronaut.png");
    if (!photo) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openPhoto(*photo));
    library().setShowGrid(false);
    qf::ui::PhotoLayer* layer = content()->canvas()->photo();
    auto* line = layer->findChild<qf::ui::StraightenLineOverlay*>();
    ASSERT_NE(line, nullptr);
    editor().setStraightenLineMode(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->isVisible(); }, kWait));
    EXPECT_EQ(line->geometry(), layer->frame().toAlignedRect());
    mouse(line, QEvent::MouseButtonPress, {10, 10});
    mouse(line, QEvent::MouseMove, {60, 15});
    ASSERT_TRUE(line->line().has_value());
    mouse(line, QEvent::MouseMove, {110, 20});
    mouse(line, QEvent::MouseButtonRelease, {110, 20});
    EXPECT_FALSE(editor().straightenLineMode());
    EXPECT_NEAR(editor().adjustments().rotation, -5.7, 1e-9);

    // A 15-point line ends the mode and changes nothing.
    editor().setStraightenLineMode(true);
    mouse(line, QEvent::MouseButtonPress, {10, 10});
    mouse(line, QEvent::MouseMove, {25, 10});
    mouse(line, QEvent::MouseButtonRelease, {25, 10});
    EXPECT_FALSE(editor().straightenLineMode());
    EXPECT_NEAR(editor().adjustments().rotation, -5.7, 1e-9);
}
