// The brushes on the canvas in the real window: the remove brush of the heal
// section and the brush of a painted layer, painted with the mouse on real
// photos. A stroke lands where it was painted on a turned, cropped photo,
// heals change only pixels near the spot, and a stroke whose photo was
// replaced before the release reaches no photo.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include "UiTestSupport.h"
#include "core/Localization.h"
#include "model/editor/StrokeTargets.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/LayerOverlay.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/BrushPainter.h"
#include "model/editor/AIRegion.h"
#include "ui/ai/AIRegionRow.h"
#include "ui/ai/AgentPanel.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/layers/HealPanel.h"

using namespace uitest;
using qf::MaskLayer;
using qf::ui::BrushPainter;
using qf::ui::InspectorTab;
using qf::fill;


namespace {


class CanvasBrushTest : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override {
        return {"inspector.tab", "panel.geometry", "panel.heal", "panel.layers", "panel.restore", "heal.ai",
                "panel.agent", "panel.ai"};
    }
    qf::ui::PhotoLayer* photo() { return content()->canvas()->photo(); }
    // The brush shown on the canvas, once the canvas shows it; null if none comes.
    BrushPainter* painter() {
        BrushPainter* shown = nullptr;
        QTest::qWaitFor([&] {
            for (BrushPainter* b : photo()->findChildren<BrushPainter*>())
                if (b->isVisible()) shown = b;
            return shown != nullptr;
        }, kWait);
        return shown;
    }
    // A point of the painter at a fraction of the picture it covers.
    QPointF at(BrushPainter* b, double x, double y) { return {x * b->width(), y * b->height()}; }
    void stroke(BrushPainter* b, const QList<QPointF>& fractions) {
        mouse(b, QEvent::MouseButtonPress, at(b, fractions[0].x(), fractions[0].y()));
        for (const QPointF& f : fractions.mid(1)) mouse(b, QEvent::MouseMove, at(b, f.x(), f.y()));
        mouse(b, QEvent::MouseButtonRelease, at(b, fractions.last().x(), fractions.last().y()));
    }
    bool rendered() {
        return QTest::qWaitFor([&] { return settled(); }, kWait);
    }
};

TEST_F(CanvasBrushTest, PaintedLayerLiesUnderTheStrokeOnATurnedCroppedPhoto) {
    if (!open("jpeg/orientation/landscape_6.jpg")) GTEST_SKIP() << "shared test data absent";
    editor().rotateQuarter(true);
    qf::Adjustments a = editor().adjustments();
    a.crop = qf::CropRect{0.1, 0.2, 0.7, 0.6};
    editor().setAdjustments(a);
    editor().flushCommit();
    ASSERT_TRUE(rendered());
    editor().addLayer(MaskLayer::Kind::brush);
    editor().setBrushSize(0.03);
    BrushPainter* b = painter();
    ASSERT_NE(b, nullptr);
    // The painter covers exactly the drawn picture.
    const QRectF pic = photo()->pictureRect();
    EXPECT_NEAR(b->width(), pic.width(), 1.0);
    EXPECT_NEAR(b->height(), pic.height(), 1.0);

    // A one-point dab and a horizontal stroke.
    stroke(b, {{0.2, 0.25}});
    stroke(b, {{0.3, 0.7}, {0.45, 0.7}, {0.6, 0.7}, {0.75, 0.7}});
    const MaskLayer* l = qf::StrokeTargets::layer(editor().adjustments(), editor().selectedLayer());
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->strokes.size(), 2);
    EXPECT_EQ(l->strokes[0].points.size(), 1);
    EXPECT_NEAR(l->strokes[1].points[0].x, 0.3, 0.01);
    EXPECT_NEAR(l->strokes[1].points[0].y, 0.7, 0.01);
    EXPECT_FALSE(l->strokes[1].source.has_value());

    // The recipe's mask at display size is strong under the painted points
    // and empty far from them.
    editor().setShowLayerMask(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && !editor().layerOverlay().isNull(); }, kWait));
    const QImage mask = editor().layerOverlay().convertToFormat(QImage::Format_ARGB32);
    auto alpha = [&](double x, double y) {
        return qAlpha(mask.pixel(std::min(mask.width() - 1, int(x * mask.width())),
                                 std::min(mask.height() - 1, int(y * mask.height()))));
    };
    for (QPointF p : {QPointF(0.2, 0.25), QPointF(0.3, 0.7), QPointF(0.5, 0.7), QPointF(0.75, 0.7)})
        EXPECT_GT(alpha(p.x(), p.y()), 60) << p.x() << "," << p.y();
    for (QPointF p : {QPointF(0.8, 0.2), QPointF(0.5, 0.4), QPointF(0.1, 0.9), QPointF(0.5, 0.95)})
        EXPECT_LT(alpha(p.x(), p.y()), 10) << p.x() << "," << p.y();
    saveScreen(content()->canvas(), QStringLiteral("brush-layer-mask"));
}

TEST_F(CanvasBrushTest, HealChangesOnlyPixelsNearTheSpotAndClearsUndoably) {
    if (!open("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::fix, "heal");
    auto* p = panel<qf::ui::HealPanel>("heal");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->clearButton()->isEnabled());
    EXPECT_EQ(p->note()->text(), fill(qfTr("Xóa bụi cảm biến, vết bẩn, vật thừa trong ảnh. %lld chỗ đã xóa."), {"0"}));
    editor().addLayer(MaskLayer::Kind::radial);
    QTest::mouseClick(p->modeButton(), Qt::LeftButton);
    ASSERT_TRUE(editor().healMode());
    EXPECT_TRUE(editor().selectedLayer().isNull());  // heal mode drops the layer
    editor().setAdjustments(qf::Adjustments{});
    editor().flushCommit();
    ASSERT_TRUE(rendered());
    const QImage before = editor().displayImage().convertToFormat(QImage::Format_RGB32);
    BrushPainter* b = painter();
    ASSERT_NE(b, nullptr);
    // The ring follows the pointer; screenshot mid-stroke.
    mouse(b, QEvent::MouseButtonPress, at(b, 0.8, 0.15));
    mouse(b, QEvent::MouseMove, at(b, 0.82, 0.16));
    saveScreen(content()->canvas(), QStringLiteral("heal-ring"));
    mouse(b, QEvent::MouseButtonRelease, at(b, 0.82, 0.16));
    ASSERT_TRUE(rendered());  // the clone source is chosen on the render queue
    ASSERT_EQ(editor().adjustments().heals.size(), 1);
    const QImage after = editor().displayImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(after.size(), before.size());
    const double radius = editor().brushSize() * std::max(after.width(), after.height());
    const QPointF spot(0.81 * after.width(), 0.155 * after.height());
    int changedNear = 0, changedFar = 0;
    for (int y = 0; y < after.height(); y += 2)
        for (int x = 0; x < after.width(); x += 2) {
            const QRgb u = before.pixel(x, y), v = after.pixel(x, y);
            const int d = std::max({std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                                    std::abs(qBlue(u) - qBlue(v))});
            if (d <= 2) continue;
            (std::hypot(x - spot.x(), y - spot.y()) < radius * 2.5 ? changedNear : changedFar)++;
        }
    EXPECT_GT(changedNear, 0);
    EXPECT_EQ(changedFar, 0);

    // "Xóa hết" is one undoable step.
    EXPECT_TRUE(p->clearButton()->isEnabled());
    QTest::mouseClick(p->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(editor().adjustments().heals.isEmpty());
    editor().flushCommit();
    editor().undo();
    EXPECT_EQ(editor().adjustments().heals.size(), 1);
    editor().setHealMode(false);
    EXPECT_EQ(p->note()->text(), fill(qfTr("Xóa bụi cảm biến, vết bẩn, vật thừa trong ảnh. %lld chỗ đã xóa."), {"1"}));
}

TEST_F(CanvasBrushTest, StrokesAcrossAPhotoChangeReachNoPhoto) {
    auto first = qftest::sharedFile("jpeg/Canon_40D.jpg");
    // Both in one folder: a photo of another folder opens another project,
    // whose book does not hold the first one's edits.
    auto second = qftest::sharedFile("jpeg/DSCN0010.jpg");
    if (!first || !second) GTEST_SKIP() << "shared test data absent";
    // The second photo carries a pasted copy of the first one's brush layer (same id).
    ASSERT_TRUE(openShown(*first));
    editor().addLayer(MaskLayer::Kind::brush);
    const MaskLayer pasted = editor().adjustments().layers.last();
    editor().flushCommit();
    ASSERT_TRUE(openPhoto(*second));
    qf::Adjustments withLayer = editor().adjustments();
    withLayer.layers.append(pasted);
    editor().setAdjustments(withLayer);
    editor().flushCommit();

    for (const bool heal : {false, true}) {
        ASSERT_TRUE(openPhoto(*first));
        if (heal)
            editor().setHealMode(true);
        else
            editor().setSelectedLayer(pasted.id);
        BrushPainter* b = painter();
        ASSERT_NE(b, nullptr) << heal;
        mouse(b, QEvent::MouseButtonPress, at(b, 0.4, 0.4));
        mouse(b, QEvent::MouseMove, at(b, 0.5, 0.5));
        ASSERT_TRUE(b->stroke().has_value()) << heal;
        const qf::Adjustments firstBefore = editor().adjustments();
        // Another photo opens before the release (a tethered arrival, a batch
        // result). Opening it takes the first picture off the canvas, which
        // hides the painter and drops the stroke in progress. The heal tool
        // stays on (a layer's selection does not): once the second picture
        // shows, the same heal painter is up again over it, and the release
        // reaches it with no stroke to hand on.
        ASSERT_TRUE(openPhoto(*second));
        EXPECT_FALSE(b->stroke().has_value()) << heal;
        if (heal) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return b->isVisible(); }, kWait));
            EXPECT_EQ(painter(), b);
        }
        const qf::Adjustments secondBefore = editor().adjustments();
        mouse(b, QEvent::MouseMove, at(b, 0.6, 0.6));
        mouse(b, QEvent::MouseButtonRelease, at(b, 0.6, 0.6));
        ASSERT_TRUE(rendered()) << heal;  // a heal lands after its source is chosen off the main thread
        EXPECT_EQ(editor().adjustments(), secondBefore) << heal;
        ASSERT_TRUE(openPhoto(*first));
        EXPECT_EQ(editor().adjustments(), firstBefore) << heal;
        EXPECT_EQ(editor().adjustments().heals.size(), firstBefore.heals.size()) << heal;
    }
}


TEST_F(CanvasBrushTest, AIRegionIsPaintedAndErasedOnTheCanvasAndShownInRed) {
    auto first = qftest::sharedFile("jpeg/DSCN0010.jpg");
    auto second = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!first || !second || !openShown(*first)) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::ai, "agent");
    auto* agent = panel<qf::ui::AgentPanel>("agent");
    ASSERT_NE(agent, nullptr);
    qf::ui::AIRegionRow* row = agent->regionRow();
    auto region = [&] { return qf::AIRegion::layer(editor().adjustments()); };
    // No brush before the region is started.
    for (BrushPainter* shown : photo()->findChildren<BrushPainter*>()) EXPECT_FALSE(shown->isVisible());

    // "Khoanh vùng bằng cọ" arms the canvas brush over the picture, in paint mode.
    editor().setBrushErase(true);
    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    ASSERT_NE(region(), nullptr);
    const QUuid id = region()->id;
    BrushPainter* b = painter();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, photo()->findChild<qf::ui::LayerOverlay*>()->painter());
    EXPECT_NEAR(b->width(), photo()->pictureRect().width(), 1.0);
    type(row->sizeSlider(), QStringLiteral("30"));
    ASSERT_DOUBLE_EQ(editor().brushSize(), 0.03);

    // A stroke with the row's size lands in the region layer and enables "Tô xong".
    stroke(b, {{0.3, 0.5}, {0.4, 0.5}, {0.5, 0.5}, {0.6, 0.5}});
    ASSERT_EQ(region()->strokes.size(), 1);
    EXPECT_FALSE(region()->strokes[0].erase);
    EXPECT_DOUBLE_EQ(region()->strokes[0].radius, 0.03);
    EXPECT_NEAR(region()->strokes[0].points[0].x, 0.3, 0.01);
    EXPECT_NEAR(region()->strokes[0].points[0].y, 0.5, 0.01);
    EXPECT_EQ(qf::AIRegion::regionID(editor().adjustments()), std::optional<QUuid>(id));
    EXPECT_TRUE(row->doneButton()->isEnabled());

    // The painted area shows in red over the photo, nothing far from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && !editor().layerOverlay().isNull(); }, kWait));
    const QImage mask = editor().layerOverlay().convertToFormat(QImage::Format_ARGB32);
    auto pixel = [&](double x, double y) {
        return mask.pixel(std::min(mask.width() - 1, int(x * mask.width())),
                          std::min(mask.height() - 1, int(y * mask.height())));
    };
    for (double x : {0.3, 0.45, 0.6}) {
        const QRgb p = pixel(x, 0.5);
        EXPECT_GT(qAlpha(p), 60) << x;
        EXPECT_GT(qRed(p), 2 * std::max(qGreen(p), qBlue(p))) << x;
    }
    for (QPointF p : {QPointF(0.1, 0.1), QPointF(0.45, 0.2), QPointF(0.9, 0.9)})
        EXPECT_LT(qAlpha(pixel(p.x(), p.y())), 10) << p.x() << "," << p.y();
    QApplication::processEvents();
    saveScreen(window.get(), QStringLiteral("ai-region-stroke"));

    // "Tẩy" makes the next stroke an eraser stroke of the same layer.
    QTest::mouseClick(row->eraseSwitch()->segment(1), Qt::LeftButton);
    ASSERT_TRUE(editor().brushErase());
    stroke(b, {{0.55, 0.5}, {0.6, 0.5}});
    ASSERT_EQ(region()->strokes.size(), 2);
    EXPECT_TRUE(region()->strokes[1].erase);

    // No brush while zoomed or comparing; back after.
    editor().setZoom(editor().fitLevel() * 4, QPointF(0.5, 0.5));
    ASSERT_TRUE(editor().zoomed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->isHidden(); }, kWait));
    editor().setZoom(std::nullopt, {});
    EXPECT_EQ(painter(), b);
    editor().setCompareMode(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->isHidden(); }, kWait));
    editor().setCompareMode(false);
    EXPECT_EQ(painter(), b);

    // A stroke whose photo changed before the release reaches no photo.
    editor().flushCommit();
    const qf::Adjustments painted = editor().adjustments();
    mouse(b, QEvent::MouseButtonPress, at(b, 0.2, 0.2));
    mouse(b, QEvent::MouseMove, at(b, 0.25, 0.25));
    ASSERT_TRUE(openPhoto(*second));
    const qf::Adjustments other = editor().adjustments();
    mouse(b, QEvent::MouseButtonRelease, at(b, 0.25, 0.25));
    EXPECT_EQ(editor().adjustments(), other);
    ASSERT_TRUE(openPhoto(*first));
    EXPECT_EQ(editor().adjustments(), painted);

    // "Tô xong" ends painting: the brush goes, the region stays.
    editor().paintAIRegion();
    ASSERT_EQ(painter(), b);
    QTest::mouseClick(row->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->isHidden(); }, kWait));
    EXPECT_EQ(region()->id, id);
    EXPECT_EQ(row->statusText()->text(), QString::fromUtf8("AI sẽ chỉ chỉnh trong vùng đã khoanh"));
}

}  // namespace
