// The drag-to-paint surface as a real widget driven by Qt Test, and the
// stroke steps row over a real editor. Run at scale factors 1 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/BrushPainter.h"
#include "ui/controls/BrushSizeBinding.h"
#include "ui/controls/SliderTrack.h"
#include "ui/controls/StrokeSteps.h"
#include "UiTestSupport.h"

using qf::BrushStroke;
using qf::NPoint;
using qf::ui::BrushPainter;

namespace {

struct Painted {
    std::vector<BrushStroke> strokes;
    explicit Painted(BrushPainter& p) {
        QObject::connect(&p, &BrushPainter::finished, &p, [this](const BrushStroke& s) { strokes.push_back(s); });
    }
};

// A painter over a host of `host` logical pixels, the picture at `picture`
// in the host's coordinates.
struct Surface {
    QWidget host;
    BrushPainter* painter;
    Surface(QSize size, QRectF picture) {
        host.resize(size);
        painter = new BrushPainter(&host);
        painter->placeOver(picture);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The painter position of a normalised picture point (whole pixels, as events carry).
    QPoint at(double x, double y) const { return painter->position(NPoint{x, y}).toPoint(); }
};

void drag(BrushPainter* p, const std::vector<QPoint>& points) {
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(p, points[i]);
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, points.back());
}

void expectNear(const NPoint& got, double x, double y, double tolerance) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

}  // namespace

TEST(BrushPainter, StoresThePictureNormalisedPointsAtEveryWindowSize) {
    struct Case {
        QSize host;
        QRectF picture;  // fractional, as a fitted frame is
    };
    const Case cases[] = {{{900, 700}, {50.5, 40.25, 800, 600}}, {{1700, 1100}, {20.4, 31.6, 1600.2, 1000.3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.width());
        Surface s(c.host, c.picture);
        s.painter->setRadius(0.04);
        Painted painted(*s.painter);
        // Released outside the picture: the last point lies outside 0..1, unclamped.
        drag(s.painter, {s.at(0.25, 0.5), s.at(0.5, 0.25), s.at(0.75, 0.75), s.at(1.02, 0.5)});
        ASSERT_EQ(painted.strokes.size(), 1u);
        const BrushStroke& stroke = painted.strokes.front();
        const double tolerance = 1.0 / c.picture.width();  // a whole-pixel event position
        ASSERT_EQ(stroke.points.size(), 4);  // one point per event, none merged
        expectNear(stroke.points[0], 0.25, 0.5, tolerance);
        expectNear(stroke.points[1], 0.5, 0.25, tolerance);
        expectNear(stroke.points[2], 0.75, 0.75, tolerance);
        EXPECT_GT(stroke.points[3].x, 1.0);
        EXPECT_EQ(stroke.radius, 0.04);
        EXPECT_FALSE(stroke.erase);
        EXPECT_FALSE(stroke.source);
        // 2 × radius × the picture's longer side, whatever the widget's size.
        EXPECT_DOUBLE_EQ(s.painter->brushWidth(), 0.08 * c.picture.width());
    }
}

TEST(BrushPainter, AClickIsAOnePointStrokeAndTheBrushNeverVanishes) {
    Surface s({820, 620}, {10, 10, 800, 600});
    Painted painted(*s.painter);
    s.painter->setRadius(0.04);
    s.painter->setErase(true);
    s.painter->setColor(Qt::black);
    EXPECT_DOUBLE_EQ(s.painter->brushWidth(), 64);  // the 800 × 600 example

    QTest::mouseClick(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.5, 0.5));
    ASSERT_EQ(painted.strokes.size(), 1u);
    EXPECT_EQ(painted.strokes[0].points.size(), 1);
    EXPECT_TRUE(painted.strokes[0].erase);
    EXPECT_FALSE(s.painter->stroke());
    // A double click (press, release, double-click press, release) is two dabs, not a zoom.
    const QPointF dab = s.at(0.3, 0.3);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, dab, s.painter->mapToGlobal(dab), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s.painter, &e);
    }
    EXPECT_EQ(painted.strokes.size(), 3u);

    // A stroke in progress keeps the radius it began with.
    QTest::mousePress(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.2, 0.2));
    s.painter->setRadius(0.1);
    QTest::mouseRelease(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.2, 0.2));
    EXPECT_EQ(painted.strokes.back().radius, 0.04);

    // The owner's tool ends mid-stroke (the painter hidden): nothing is delivered.
    const auto before = painted.strokes.size();
    QTest::mousePress(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.2, 0.2));
    s.painter->hide();
    QTest::mouseRelease(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.3, 0.3));
    EXPECT_EQ(painted.strokes.size(), before);
    s.painter->show();

    // The smallest brush still draws; a radius that is no size is ignored.
    s.painter->setRadius(0.0001);
    EXPECT_EQ(s.painter->brushWidth(), BrushPainter::kMinimumWidth);
    for (double bad : {0.0, -0.1, std::nan("")}) s.painter->setRadius(bad);
    EXPECT_EQ(s.painter->radius(), 0.0001);

    // The ring follows the pointer and leaves with it.
    const QPointF over = s.at(0.6, 0.6);
    QMouseEvent move(QEvent::MouseMove, over, s.painter->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s.painter, &move);
    ASSERT_TRUE(s.painter->hover());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(s.painter, &leave);
    EXPECT_FALSE(s.painter->hover());
}

TEST(BrushPainter, AStrokeReachesOnlyWhatWasOpenWhenItBegan) {
    Surface s({820, 620}, {10, 10, 800, 600});
    Painted painted(*s.painter);
    auto first = std::make_shared<int>(1);
    std::shared_ptr<int> open = first;
    s.painter->setSubject([&]() -> std::shared_ptr<const void> { return open; });

    struct Case {
        const char* label;
        std::function<void()> meanwhile;  // between press and release
        bool delivered;
    };
    const Case cases[] = {
        {"same photo", [] {}, true},
        {"another photo opened", [&] { open = std::make_shared<int>(2); }, false},
        {"the photo closed", [&] { open.reset(); }, false},
        // The photo of the press is gone and a new one took its place.
        {"photo freed and replaced", [&] {
             first.reset();
             open = std::make_shared<int>(3);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!open) open = std::make_shared<int>(4);
        first = open;
        painted.strokes.clear();
        QTest::mousePress(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.4, 0.4));
        QTest::mouseMove(s.painter, s.at(0.5, 0.5));
        c.meanwhile();
        QTest::mouseRelease(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.5, 0.5));
        EXPECT_EQ(painted.strokes.size(), c.delivered ? 1u : 0u);
        EXPECT_FALSE(s.painter->stroke());  // nothing left in progress either way
    }
    // Nothing open at the press, a photo at the release: not delivered.
    open.reset();
    painted.strokes.clear();
    QTest::mousePress(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.4, 0.4));
    open = std::make_shared<int>(5);
    QTest::mouseRelease(s.painter, Qt::LeftButton, Qt::NoModifier, s.at(0.4, 0.4));
    EXPECT_TRUE(painted.strokes.empty());
}

class BrushOnCanvas : public uitest::PanelFixture {};

// Over the real canvas: the picture's corners are (0, 0) and (1, 1), at this
// run's scale factor, and the stroke steps row follows the layer's strokes.
TEST_F(BrushOnCanvas, NormalisesToTheDrawnPictureAndStepsThroughStrokes) {
    auto photo = qftest::sharedFile("faces/astronaut.png");
    if (!photo) GTEST_SKIP() << "no shared test data";
    ASSERT_TRUE(openShown(*photo));
    auto* layer = window->findChild<qf::ui::PhotoLayer*>();
    ASSERT_NE(layer, nullptr);
    const QRectF picture = layer->pictureRect();
    const qreal dpr = layer->devicePixelRatioF();
    // The rectangle is the drawn pixmap: whole device pixels.
    EXPECT_DOUBLE_EQ(picture.width() * dpr, std::round(picture.width() * dpr));
    EXPECT_LE(std::abs(picture.width() - layer->frame().width()), 1.0 / dpr);

    editor().addLayer(qf::MaskLayer::Kind::brush);
    ASSERT_FALSE(editor().adjustments().layers.isEmpty());
    const QUuid id = editor().adjustments().layers.back().id;
    // The brush layer's own painter, which the canvas shows over the picture.
    BrushPainter* painter = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (auto* p : layer->findChildren<BrushPainter*>())
            if (p->isVisible()) painter = p;
        return painter != nullptr;
    }));

    qf::ui::StrokeSteps steps(editor(), id, /*compact=*/false);
    EXPECT_FALSE(steps.undoButton()->isEnabled());
    EXPECT_FALSE(steps.redoButton()->isEnabled());
    EXPECT_EQ(steps.countLabel()->text(), "0 nét");
    qf::ui::StrokeSteps compact(editor(), id, /*compact=*/true);
    EXPECT_EQ(compact.countLabel(), nullptr);
    EXPECT_EQ(compact.undoButton()->text(), "Bỏ nét");

    // One pixel in from the corner: Qt Test takes a press at (0, 0) for "no
    // position" and presses the widget's centre instead.
    const QPoint topLeft = painter->position(NPoint{0, 0}).toPoint() + QPoint(1, 1);
    const QPoint bottomRight = painter->position(NPoint{1, 1}).toPoint() - QPoint(1, 1);
    QTest::mousePress(painter, Qt::LeftButton, Qt::NoModifier, topLeft);
    QTest::mouseMove(painter, (topLeft + bottomRight) / 2);
    uitest::saveScreen(layer, "brush-stroke-in-progress");
    QTest::mouseMove(painter, bottomRight);
    QTest::mouseRelease(painter, Qt::LeftButton, Qt::NoModifier, bottomRight);

    const auto strokes = editor().strokes(id);
    ASSERT_EQ(strokes.size(), 1);
    const double tolerance = 2.0 / picture.width();  // the nudge in plus a whole-pixel position
    expectNear(strokes[0].points.front(), 0, 0, tolerance);
    expectNear(strokes[0].points.back(), 1, 1, tolerance);
    EXPECT_EQ(steps.countLabel()->text(), "1 nét");
    EXPECT_TRUE(steps.undoButton()->isEnabled());

    QTest::mouseClick(steps.undoButton(), Qt::LeftButton);
    EXPECT_TRUE(editor().strokes(id).isEmpty());
    EXPECT_EQ(steps.countLabel()->text(), "0 nét");
    EXPECT_TRUE(compact.redoButton()->isEnabled());
    QTest::mouseClick(compact.redoButton(), Qt::LeftButton);
    EXPECT_EQ(editor().strokes(id).size(), 1);
    EXPECT_FALSE(steps.redoButton()->isEnabled());
    // The help names the platform's keys, never the other platform's glyphs.
    EXPECT_FALSE(steps.undoButton()->toolTip().contains(QChar(0x2318)));
    EXPECT_TRUE(steps.redoButton()->toolTip().contains("Shift"));

    // The size slider: a size past its range shows its knob at the nearest
    // end and is never written back by looking; a typed size is stored in
    // thousandths, the range's own end included.
    editor().setBrushSize(0.002);
    qf::ui::AdjustSlider slider({"Cỡ cọ", 3, 150, 40, 1, 0, false, {}},
                                qf::ui::brushSizeBinding(editor()));
    slider.show();
    uitest::type(&slider, slider.field()->lineEdit()->text());
    EXPECT_EQ(editor().brushSize(), 0.002);
    uitest::type(&slider, "3");
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.003);  // the end of the range, chosen
    uitest::type(&slider, "60");
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.06);
    // Past the upper end: the knob waits at the end; a press on it writes
    // nothing, a drag back to the end writes the end, so the ring and the
    // number show one size.
    editor().setBrushSize(0.4);
    slider.resize(344, 20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    slider.refresh();
    EXPECT_EQ(slider.field()->shownText(), QStringLiteral("400"));
    qf::ui::SliderTrack* track = slider.track();
    const QPoint end(track->width() - 1, track->height() / 2);
    QTest::mousePress(track, Qt::LeftButton, {}, end);
    QTest::mouseRelease(track, Qt::LeftButton, {}, end);
    EXPECT_EQ(editor().brushSize(), 0.4);
    QTest::mousePress(track, Qt::LeftButton, {}, end);
    QTest::mouseMove(track, end - QPoint(20, 0));
    QTest::mouseMove(track, end);
    QTest::mouseRelease(track, Qt::LeftButton, {}, end);
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.15);
    slider.refresh();
    EXPECT_EQ(slider.field()->shownText(), QStringLiteral("150"));
    editor().setBrushSize(0.4);
    uitest::type(&slider, "150");
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.15);
}
