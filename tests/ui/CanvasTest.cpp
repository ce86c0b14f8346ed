// The canvas, compare and zoom views on a real photo: pre-scaled painting,
// gestures, the status message, the split divider and a pixel-exact zoom.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

#include <climits>
#include <cmath>

#include "UiTestSupport.h"
#include "model/editor/FitFrame.h"
#include "recipe/RecipeLimits.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/CompareView.h"
#include "ui/canvas/CompositionOverlay.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/canvas/PortraitCanvas.h"
#include "ui/canvas/RenderProgressCard.h"
#include "ui/controls/BrushPainter.h"
#include "ui/canvas/ZoomView.h"

using namespace uitest;
using qf::ui::CanvasView;

namespace {

void pinch(QWidget* w, QPointF at, double magnification) {
    const QPointingDevice* dev = QPointingDevice::primaryPointingDevice();
    const QPointF global = w->mapToGlobal(at);
    QNativeGestureEvent begin(Qt::BeginNativeGesture, dev, 2, at, at, global, 0, {});
    QApplication::sendEvent(w, &begin);
    QNativeGestureEvent step(Qt::ZoomNativeGesture, dev, 2, at, at, global, magnification - 1, {});
    QApplication::sendEvent(w, &step);
    QNativeGestureEvent end(Qt::EndNativeGesture, dev, 2, at, at, global, 0, {});
    QApplication::sendEvent(w, &end);
}

TEST(FitFrame, KeepsMarginsEnlargesAndNeverCollapses) {
    struct Case {
        QSizeF area;
        QSize pixels;
        QRectF frame;
    };
    const Case cases[] = {
        {{1000, 600}, {2000, 1000}, {28, 300 - 236, 944, 472}},  // width limits: 28 pt each side
        {{1000, 600}, {100, 100}, {500 - 272, 28, 544, 544}},     // small photo enlarged
        {{60, 60}, {100, 50}, {25, 27.5, 10, 5}},                 // less than the margins: 10 pt of room
    };
    for (const Case& c : cases) EXPECT_EQ(qf::fitFrame(c.area, c.pixels, 28), c.frame);
}

TEST(CompositionGuides, LinesPerGuide) {
    using qf::CompositionGuide;
    EXPECT_TRUE(qf::ui::guideLines(CompositionGuide::none).isEmpty());
    const auto diagonals = qf::ui::guideLines(CompositionGuide::diagonals);
    ASSERT_EQ(diagonals.size(), 2);
    EXPECT_EQ(diagonals[0], QLineF(0, 0, 1, 1));
    EXPECT_EQ(diagonals[1], QLineF(1, 0, 0, 1));
    const auto golden = qf::ui::guideLines(CompositionGuide::golden);
    ASSERT_EQ(golden.size(), 4);
    EXPECT_EQ(golden[0], QLineF(0.382, 0, 0.382, 1));
    EXPECT_EQ(golden[3], QLineF(0, 0.618, 1, 0.618));
    EXPECT_EQ(qf::ui::guideLines(CompositionGuide::center).size(), 4);
}

class CanvasTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto photo = qftest::sharedFile("jpeg/IMG_5910.jpg");
        if (!photo) GTEST_SKIP() << "shared test data absent";
        ASSERT_TRUE(openPhoto(*photo));
        library().setShowGrid(false);
        canvas = content()->canvas();
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->photo()->isVisible(); }, kWait));
    }
    QPoint frameCentre() { return canvas->photo()->frame().center().toPoint(); }
    // Raises the exposure and waits for the new picture.
    bool brightenAndWait() {
        const qint64 before = editor().displayImage().cacheKey();
        qf::Adjustments a = editor().adjustments();
        a.exposure += 0.5;
        editor().setAdjustments(a);
        return QTest::qWaitFor([&] { return editor().displayImage().cacheKey() != before && settled(); }, kWait);
    }

    CanvasView* canvas = nullptr;
};

TEST_F(CanvasTest, PaintsFromOneScaledCopyAndTellsTheEditorItsSize) {
    auto* photo = canvas->photo();
    const qreal scale = canvas->devicePixelRatioF();
    EXPECT_EQ(editor().canvasPixels(), QSizeF(canvas->width() * scale, canvas->height() * scale));
    photo->repaint();
    const int scaled = photo->picture().scaleCount();
    for (int i = 0; i < 5; ++i) photo->repaint();
    EXPECT_EQ(photo->picture().scaleCount(), scaled) << "painting again does not scale again";
    editor().setGuide(qf::CompositionGuide::thirds);
    photo->repaint();
    EXPECT_EQ(photo->picture().scaleCount(), scaled);
    editor().setGuide(qf::CompositionGuide::none);

    // A new render arrives scaled for the canvas: painting it scales nothing
    // on this thread, and what is drawn is the new picture.
    ASSERT_TRUE(brightenAndWait());
    photo->repaint();
    EXPECT_EQ(photo->picture().scaleCount(), scaled);
    const QRectF f = photo->frame();
    const QImage grabbed = photo->grab(f.toAlignedRect().adjusted(2, 2, -2, -2)).toImage();
    auto mean = [](const QImage& i) { return i.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0); };
    const QColor want = mean(editor().displayImage()), got = mean(grabbed);
    EXPECT_NEAR(got.red(), want.red(), 6);
    EXPECT_NEAR(got.green(), want.green(), 6);
    EXPECT_NEAR(got.blue(), want.blue(), 6);
    saveScreen(canvas, "canvas-prescaled");
}

TEST_F(CanvasTest, PinchZoomsOnlyPastTheThreshold) {
    auto* photo = canvas->photo();
    const double fit = editor().fitLevel();
    pinch(photo, frameCentre(), 1.04);
    EXPECT_FALSE(editor().zoomed());
    EXPECT_EQ(photo->pinchScale(), 1.0);
    pinch(photo, frameCentre(), 0.5);
    EXPECT_FALSE(editor().zoomed());
    if (fit * 1.2 <= fit * 1.03) GTEST_SKIP();
    pinch(photo, frameCentre(), 1.2);
    EXPECT_TRUE(editor().zoomed());
    EXPECT_NEAR(editor().zoomLevel(), fit * 1.2, 1e-9);
    EXPECT_EQ(canvas->slot(), CanvasView::Slot::zoom);
    editor().setZoom(std::nullopt);
    // Cropping: no pinch zoom.
    editor().setCropMode(true);
    pinch(photo, frameCentre(), 1.5);
    EXPECT_FALSE(editor().zoomed());
    editor().setCropMode(false);
}

TEST_F(CanvasTest, DoubleClickZoomsAndSingleClickWaitsForThePicker) {
    auto* photo = canvas->photo();
    if (editor().fitLevel() * 1.03 >= 1) GTEST_SKIP() << "the photo fits at 100 %";
    const qf::Adjustments before = editor().adjustments();
    editor().setWhitePickerActive(true);
    QTest::mouseDClick(photo, Qt::LeftButton, {}, frameCentre());
    EXPECT_TRUE(editor().zoomed()) << "a double click enters 100 %";
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(editor().adjustments(), before) << "a double click runs only its own handler";
    editor().setZoom(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->slot() == CanvasView::Slot::photo; }, kWait));
    QTest::mouseClick(photo, Qt::LeftButton, {}, frameCentre() + QPoint(-40, 0));
    EXPECT_EQ(editor().adjustments(), before) << "the single click waits for a second one";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(editor().adjustments() == before); }, 5000));
    editor().setWhitePickerActive(false);
}

TEST_F(CanvasTest, StatusMessageClearsOnClickAndWhenTheCanvasGoes) {
    editor().setMessage(QStringLiteral("Đã lưu “a.jpg”."));
    auto* chip = canvas->messageChip();
    ASSERT_TRUE(chip->isVisible());
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(editor().message().isEmpty());
    EXPECT_FALSE(chip->isVisible());
    editor().setMessage(QStringLiteral("Một"));
    canvas->hide();
    EXPECT_TRUE(editor().message().isEmpty()) << "the canvas going away ends the wait";
    canvas->show();
    // The timer clears only its own text.
    editor().setMessage(QStringLiteral("Hai"));
    QTest::qWait(1000);
    editor().setMessage(QStringLiteral("Ba"));
    QTest::qWait(3300);
    EXPECT_EQ(editor().message(), QStringLiteral("Ba"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().message().isEmpty(); }, 2000));
}

// A change refused for making the recipe too heavy says why in a long
// sentence: in a 1440-wide window the banner shows all of it, wrapped within
// the canvas and never cut at either end, and stays as long as it takes to
// read it, where a short message keeps its 4 seconds.
TEST_F(CanvasTest, ALongRefusalIsShownWholeAndLongEnoughToRead) {
    ASSERT_EQ(window->width(), 1440);
    // A brush following edges along a long wire beside a wide stroke: as
    // heavy on this small photo as on any (it is drawn on the brush grid).
    qf::Adjustments heavy = editor().adjustments();
    qf::MaskLayer layer = qf::MaskLayer::make(qf::MaskLayer::Kind::brush);
    layer.followEdges = true;
    layer.edit.exposure = 0.5;
    layer.strokes.push_back(qf::BrushStroke{{qf::NPoint{0.5, 0.5}}, 0.5, false, std::nullopt});
    qf::BrushStroke wire{{}, 0.005, false, std::nullopt};
    for (int i = 0; i < 400; ++i) wire.points.push_back(qf::NPoint{i % 2 ? 0.98 : 0.02, 0.5});
    layer.strokes.push_back(wire);
    heavy.layers.push_back(layer);
    ASSERT_FALSE(editor().setAdjustments(heavy));
    const QString why = editor().message();
    ASSERT_TRUE(why.startsWith(QString::fromUtf8("Thay đổi này không được thực hiện. Bản chỉnh sửa gộp lại quá nặng")))
        << why.toStdString();
    // Only what the recipe holds is named: no heal spots, no garments.
    ASSERT_TRUE(why.endsWith(QString::fromUtf8("hãy bớt lớp hoặc nét cọ."))) << why.toStdString();

    QLabel* label = canvas->messageLabel();
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), why);
    EXPECT_TRUE(label->wordWrap());
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                           Qt::TextWordWrap | Qt::AlignCenter, why);
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->height()) << "the last lines cut off";
    EXPECT_GT(needed.height(), label->fontMetrics().height()) << "one line this long cannot fit the canvas";
    const QRect banner = canvas->messageChip()->geometry();
    EXPECT_TRUE(canvas->rect().contains(banner)) << banner.x() << "," << banner.y() << " " << banner.width() << "x"
                                                 << banner.height();
    EXPECT_TRUE(banner.contains(label->geometry().translated(banner.topLeft())));
    saveScreen(canvas, QStringLiteral("canvas-long-refusal"));

    // At about 15 characters a second, not the 4 seconds of a short message.
    const QTimer& timer = canvas->messageTimer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_GE(timer.interval(), why.size() * 1000 / 15);
    EXPECT_GT(timer.remainingTime(), 4000) << "gone before it can be read";
    editor().setMessage(QStringLiteral("Ảnh đã thẳng."));
    EXPECT_EQ(timer.interval(), 4000);
    EXPECT_EQ(label->text(), QStringLiteral("Ảnh đã thẳng."));
    EXPECT_LE(label->height(), label->fontMetrics().height() + 2) << "a short message keeps to one line";
}

// The photo shows without its edits while its recipe is refused: the reason
// stays on the canvas, whatever clears passing messages, until the recipe
// is acceptable again.
TEST_F(CanvasTest, ARefusedRecipesReasonStaysOnTheCanvas) {
    qf::Adjustments refused;
    for (qsizetype i = 0; i <= qf::RecipeLimits::maxHeals; ++i)
        refused.heals.push_back(qf::BrushStroke{{qf::NPoint{0.5, 0.5}}, 0.01, false, std::nullopt});
    const QString why = *qf::RecipeLimits::countExcess(refused);
    editor().restore(refused);  // as an undo or a snapshot brings it back: an edit could not make it
    auto* chip = canvas->messageChip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().message() == why && settled(); }, kWait));
    QTest::mouseClick(chip, Qt::LeftButton);
    canvas->hide();
    canvas->show();
    EXPECT_EQ(editor().message().toStdString(), why.toStdString());
    EXPECT_TRUE(chip->isVisible());

    editor().setAdjustments(qf::Adjustments());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().message().isEmpty() && settled(); }, kWait));
    EXPECT_FALSE(chip->isVisible());
}

TEST_F(CanvasTest, SplitDividerFollowsTheDragWithinThePicture) {
    editor().compare(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->slot() == CanvasView::Slot::compare; }, kWait));
    auto* compare = canvas->compare();
    const QRectF f = compare->splitFrame();
    const QPoint start = f.center().toPoint();
    QTest::mousePress(compare, Qt::LeftButton, {}, start);
    EXPECT_NEAR(editor().compareSplit(), 0.5, 0.01);
    QTest::mouseMove(compare, QPoint(int(f.right()) + 80, start.y()));
    EXPECT_EQ(editor().compareSplit(), 1.0);
    QTest::mouseMove(compare, QPoint(int(f.left()) - 80, start.y()));
    EXPECT_EQ(editor().compareSplit(), 0.0);
    QTest::mouseRelease(compare, Qt::LeftButton, {}, QPoint(int(f.left()) - 80, start.y()));
    const QPoint quarter(int(f.left() + f.width() / 4), start.y());
    QTest::mouseClick(compare, Qt::LeftButton, {}, quarter);
    EXPECT_NEAR(editor().compareSplit(), 0.25, 0.01);
    // The split layout has no zoom.
    QTest::mouseDClick(compare, Qt::LeftButton, {}, start);
    EXPECT_FALSE(editor().zoomed());
    // A new render during the compare is painted from the render thread's copy.
    compare->repaint();
    const int scaled = compare->afterPicture().scaleCount();
    ASSERT_TRUE(brightenAndWait());
    compare->repaint();
    EXPECT_EQ(compare->afterPicture().scaleCount(), scaled);
    saveScreen(window.get(), QStringLiteral("compare-split"));
    editor().compare(true);
    ASSERT_TRUE(editor().compareSideBySide());
    compare->repaint();
    EXPECT_GT(distinctColours(compare), 20);
    saveScreen(window.get(), QStringLiteral("compare-side-by-side"));
    editor().compare(true);
    EXPECT_FALSE(editor().compareMode());
}

TEST_F(CanvasTest, ZoomViewPlacesEachRenderedPixelOnOneDevicePixel) {
    // Twice the fitted level: zoomed at either scale factor.
    editor().setZoom(std::max(1.0, editor().fitLevel() * 2), QPointF(0.5, 0.5));
    ASSERT_TRUE(editor().zoomed());
    auto* zoom = canvas->zoom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().zoomImage().isNull() && settled(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().zoomImageCenter() == editor().zoomCenter(); }, kWait));
    const qreal scale = zoom->devicePixelRatioF();
    const QImage shown = zoom->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = editor().zoomImage().convertToFormat(QImage::Format_RGB32);
    const int left = int(std::lround((zoom->width() - rendered.width() / scale) / 2 * scale));
    const int top = int(std::lround((zoom->height() - rendered.height() / scale) / 2 * scale));
    // Every rendered pixel lands on one device pixel: at some whole-pixel
    // placement near the centred one, the two agree exactly.
    auto mismatchesAt = [&](int dx, int dy) {
        int count = 0;
        for (int y = shown.height() / 2 - 40; y < shown.height() / 2 + 40; ++y)
            for (int x = shown.width() / 2 - 40; x < shown.width() / 2 + 40; ++x)
                if (shown.pixel(x, y) != rendered.pixel(x - left + dx, y - top + dy)) ++count;
        return count;
    };
    int best = INT_MAX;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) best = std::min(best, mismatchesAt(dx, dy));
    EXPECT_EQ(best, 0) << "scale " << scale;
    saveScreen(window.get(), QStringLiteral("zoom"));

    // A drag pans by its distance in device pixels.
    const QPointF centre = editor().zoomCenter();
    const QPoint mid = zoom->rect().center();
    QTest::mousePress(zoom, Qt::LeftButton, {}, mid);
    QTest::mouseMove(zoom, mid + QPoint(50, 0));
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, mid + QPoint(50, 0));
    const auto full = editor().fullOutputSize();
    ASSERT_TRUE(full.has_value());
    EXPECT_NEAR(editor().zoomCenter().x(), centre.x() - 50 * scale / editor().zoomLevel() / full->width(), 1e-9);
    // A double click leaves the zoom.
    QTest::mouseDClick(zoom, Qt::LeftButton, {}, mid);
    EXPECT_FALSE(editor().zoomed());
    EXPECT_TRUE(editor().zoomImage().isNull());
}

TEST_F(CanvasTest, SideBySideZoomDrawsItsDividerOverBothPanes) {
    editor().compare(true);
    editor().setZoom(std::max(1.0, editor().fitLevel() * 2), QPointF(0.5, 0.5));
    ASSERT_TRUE(editor().zoomsTogether());
    auto* zoom = canvas->zoom();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !editor().zoomImage().isNull() && !editor().zoomBeforeImage().isNull() && settled(); }, kWait));
    const qreal scale = zoom->devicePixelRatioF();
    const QImage shown = zoom->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The 2-point divider straddles the middle, black over its whole height.
    const double pw = zoom->width() / 2.0;
    int notBlack = 0;
    for (int x = int(std::ceil((pw - 1) * scale)); x < int((pw + 1) * scale); ++x)
        for (int y = 0; y < shown.height(); y += 3) notBlack += shown.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_EQ(notBlack, 0);
    saveScreen(zoom, QStringLiteral("zoom-side-by-side"));
}

}  // namespace

TEST_F(CanvasTest, ClicksGoToTheGarmentPickerBeforeTheWhitePicker) {
    auto* photo = canvas->photo();
    const QRectF f = photo->frame();
    const QPoint at = (f.topLeft() + QPointF(f.width() * 0.25, f.height() * 0.75)).toPoint();
    const double temperature = editor().adjustments().temperature;
    editor().setWhitePickerActive(true);
    editor().setPickingClothes(true);
    EXPECT_EQ(photo->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(photo, at);
    EXPECT_EQ(photo->cursor().shape(), Qt::CrossCursor);
    QTest::mouseClick(photo, Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().adjustments().portrait.clothes.isEmpty(); }, 5000));
    const qf::ClothesRecolor garment = editor().adjustments().portrait.clothes.first();
    EXPECT_NEAR(garment.point.x, (at.x() - f.left()) / f.width(), 0.01);
    EXPECT_NEAR(garment.point.y, (at.y() - f.top()) / f.height(), 0.01);
    EXPECT_FALSE(editor().pickingClothes());
    EXPECT_EQ(editor().adjustments().temperature, temperature) << "the click added a garment only";
    EXPECT_TRUE(editor().whitePickerActive());
    editor().setWhitePickerActive(false);
}

TEST_F(CanvasTest, DragsPaintTheChosenPortraitBrushAndEscapeEndsThePortraitModes) {
    editor().setPortraitBrush(qf::PortraitBrushTarget::skin());
    // The brush paints on the portrait layer over the photo.
    auto* layer = canvas->photo()->findChild<qf::ui::PortraitCanvas*>();
    ASSERT_NE(layer, nullptr);
    auto* photo = layer->painter();
    ASSERT_NE(photo, nullptr);
    auto point = [&](double x, double y) { return photo->position(qf::NPoint{x, y}).toPoint(); };
    QTest::mousePress(photo, Qt::LeftButton, {}, point(0.3, 0.3));
    QTest::mouseMove(photo, point(0.4, 0.35));
    QTest::mouseMove(photo, point(0.5, 0.4));
    saveScreen(canvas, QStringLiteral("canvas-portrait-stroke"));
    QTest::mouseRelease(photo, Qt::LeftButton, {}, point(0.5, 0.4));
    const QList<qf::BrushStroke> strokes = editor().portraitStrokes(qf::PortraitBrushTarget::skin());
    ASSERT_EQ(strokes.size(), 1);
    ASSERT_GE(strokes[0].points.size(), 2);
    EXPECT_NEAR(strokes[0].points.first().x, 0.3, 0.01);
    EXPECT_NEAR(strokes[0].points.last().y, 0.4, 0.01);
    EXPECT_EQ(strokes[0].radius, editor().brushSize());
    EXPECT_FALSE(editor().zoomed());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(editor().portraitStrokes(qf::PortraitBrushTarget::skin()).size(), 1) << "a stroke is not a click";

    // Escape: the brush first, then the area it showed; the garment pickers before both.
    editor().setCompareMode(true);
    editor().setPickingClothesColor(QUuid::createUuid());
    EXPECT_TRUE(editor().escape());
    EXPECT_TRUE(editor().pickingClothesColor().isNull());
    EXPECT_TRUE(editor().portraitBrush().has_value());
    EXPECT_TRUE(editor().escape());
    EXPECT_FALSE(editor().portraitBrush().has_value());
    EXPECT_TRUE(editor().portraitShow().has_value());
    EXPECT_TRUE(editor().escape());
    EXPECT_FALSE(editor().portraitShow().has_value());
    EXPECT_TRUE(editor().compareMode());
    EXPECT_TRUE(editor().escape());
    EXPECT_FALSE(editor().compareMode());
    editor().setPickingClothes(true);
    EXPECT_TRUE(editor().escape());
    EXPECT_FALSE(editor().pickingClothes());
}

// A full-size render keeps the person waiting the time its pixels take: the
// canvas shows how far the 100 % view's render or the export is, and its
// stop button ends it (the 100 % view goes back to the whole photo; the
// export writes nothing and says it was stopped).
TEST_F(CanvasTest, FullSizeRendersShowHowFarTheyAreAndStop) {
    auto* card = canvas->progressCard();
    ASSERT_NE(card, nullptr);
    card->setRevealDelay(0);  // this photo's renders are quick: shown at once
    EXPECT_FALSE(card->isVisible());
    std::vector<double> zoomTold, exportTold;
    QObject::connect(&editor(), &qf::EditorModel::zoomProgressChanged, card, [&] {
        if (editor().zoomProgress()) zoomTold.push_back(*editor().zoomProgress());
    });
    QObject::connect(&editor(), &qf::EditorModel::exportProgressChanged, card, [&] {
        if (editor().exportProgress()) exportTold.push_back(*editor().exportProgress());
    });

    // The 100 % view, followed to its end.
    const double full = std::max(1.0, editor().fitLevel() * 2);
    editor().setZoom(full, QPointF(0.5, 0.5));
    ASSERT_TRUE(editor().zoomed());
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->label()->text().startsWith(QString::fromUtf8("Đang dựng ảnh cỡ gốc…"))) << card->label()->text().toStdString();
    saveScreen(canvas, "canvas-zoom-progress");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().zoomImage().isNull() && !editor().zoomProgress(); }, kWait));
    EXPECT_FALSE(card->isVisible());
    ASSERT_GE(zoomTold.size(), 2u);
    EXPECT_GT(*std::max_element(zoomTold.begin(), zoomTold.end()), 0.5);

    // Stopped: back to the whole photo, the render's result dropped.
    editor().setZoom(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    // The editor's queue held until the stop is pressed, as a long render
    // holds it.
    auto held = std::make_shared<std::promise<void>>();
    editor().renderQueue().async([gate = held->get_future().share()] { gate.wait(); });
    editor().setZoom(full, QPointF(0.3, 0.3));
    ASSERT_TRUE(card->isVisible());
    QTest::mouseClick(card->stopButton(), Qt::LeftButton);
    held->set_value();
    EXPECT_FALSE(editor().zoomed());
    EXPECT_FALSE(editor().zoomProgress().has_value());
    EXPECT_FALSE(card->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    EXPECT_FALSE(editor().zoomed());
    EXPECT_EQ(canvas->slot(), CanvasView::Slot::photo);

    // An export, stopped: nothing written.
    qftest::TempDir out;
    const QString target = qpath(out / "stopped.jpg");
    editor().setExportPanel([&](const qf::ExportPanelRequest&) -> std::optional<QString> { return target; });
    held = std::make_shared<std::promise<void>>();
    editor().renderQueue().async([gate = held->get_future().share()] { gate.wait(); });
    editor().exportPanel();
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(card->label()->text().startsWith(QString::fromUtf8("Đang xuất ảnh…"))) << card->label()->text().toStdString();
    saveScreen(canvas, "canvas-export-progress");
    QTest::mouseClick(card->stopButton(), Qt::LeftButton);
    held->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().isExporting(); }, kWait));
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(editor().message(), QString::fromUtf8("Đã dừng xuất ảnh. Chưa lưu tệp nào."));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(qpath(out.path())).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";

    // Not stopped: followed to the file.
    exportTold.clear();
    editor().exportPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().isExporting(); }, kWait));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(card->isVisible());
    ASSERT_GE(exportTold.size(), 3u);
    EXPECT_TRUE(std::is_sorted(exportTold.begin(), exportTold.end()));
    EXPECT_GT(exportTold.back(), 0.5);
}
