// The layers section and the selected layer's handles on the canvas, in the
// real window on a real photo: naming, selection, a stale selection after an
// undo, the editor's scaled sliders, the handles' clamps, and drags that an
// undo or a paste interrupts.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "UiTestSupport.h"
#include "core/Localization.h"
#include "model/editor/StrokeTargets.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/LayerOverlay.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/common/ClickRow.h"
#include "ui/common/Icons.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/SliderTrack.h"
#include "ui/layers/LayerEditor.h"
#include "ui/layers/LayersPanel.h"

using namespace uitest;
using qf::MaskLayer;
using qf::ui::InspectorTab;
using qf::ui::LayerOverlay;
using Handle = qf::ui::LayerOverlay::Handle;
using Kind = qf::MaskLayer::Kind;

namespace {


class LayersPanelTest : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override {
        return {"inspector.tab", "panel.geometry", "panel.heal", "panel.layers", "panel.restore"};
    }
    qf::ui::LayersPanel* shown() {
        showOnly(InspectorTab::fix, "layers");
        return panel<qf::ui::LayersPanel>("layers");
    }
    void choose(qf::ui::LayersPanel* p, Kind kind) {
        const auto actions = p->addButton()->menu()->actions();
        actions.at(int(kind))->trigger();
    }
    QStringList names() {
        QStringList out;
        for (const MaskLayer& l : editor().adjustments().layers) out << l.name;
        return out;
    }
    const MaskLayer* layer(const QUuid& id) { return qf::StrokeTargets::layer(editor().adjustments(), id); }
    LayerOverlay* overlay() { return content()->canvas()->photo()->findChild<LayerOverlay*>(); }
};

TEST_F(LayersPanelTest, NamingSelectionAndStaleSelection) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->emptyHint()->isVisible());
    EXPECT_FALSE(p->maskSwitch()->isEnabled());
    EXPECT_EQ(p->layerEditor(), nullptr);
    screen("layers", QStringLiteral("layers-empty"));

    // The menu lists the five kinds in order, each under its label.
    const QStringList labels{QString::fromUtf8("Dải chuyển"), QString::fromUtf8("Vùng tròn"),
                             QString::fromUtf8("Cọ vẽ"), QString::fromUtf8("Vùng sáng (áo lễ, tường trắng)"),
                             QString::fromUtf8("Bầu trời")};
    QStringList menu;
    for (QAction* a : p->addButton()->menu()->actions()) menu << a->text();
    EXPECT_EQ(menu, labels);

    // Naming counts the layers of the kind that exist now.
    const QString r = labels[1];
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList expected;
    };
    const Step steps[] = {
        {"first radial", [&] { choose(p, Kind::radial); }, {r}},
        {"second radial", [&] { choose(p, Kind::radial); }, {r, r + " 2"}},
        {"a brush between", [&] { choose(p, Kind::brush); }, {r, r + " 2", labels[2]}},
        {"delete the first", [&] { QTest::mouseClick(p->deleteButton(0), Qt::LeftButton); }, {r + " 2", labels[2]}},
        {"a radial again", [&] { choose(p, Kind::radial); }, {r + " 2", labels[2], r + " 2"}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(names(), s.expected) << s.what;
    }
    // The new layer is last and selected: highlighted, with its editor.
    const QUuid last = editor().adjustments().layers.last().id;
    EXPECT_EQ(editor().selectedLayer(), last);
    ASSERT_EQ(p->rows().size(), 3);
    EXPECT_TRUE(p->rowHighlighted(2));
    ASSERT_NE(p->layerEditor(), nullptr);
    EXPECT_EQ(p->layerEditor()->layer(), last);
    EXPECT_FALSE(p->emptyHint()->isVisible());
    EXPECT_TRUE(p->maskSwitch()->isEnabled());

    // Deleting another layer keeps the selection; clicking the selected row drops it.
    QTest::mouseClick(p->deleteButton(0), Qt::LeftButton);
    EXPECT_EQ(editor().selectedLayer(), last);
    EXPECT_TRUE(p->rowHighlighted(1));
    QTest::mouseClick(p->rows()[1], Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_TRUE(editor().selectedLayer().isNull());
    EXPECT_EQ(p->layerEditor(), nullptr);
    EXPECT_FALSE(p->maskSwitch()->isEnabled());
    QTest::mouseClick(p->rows()[1], Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_EQ(editor().selectedLayer(), last);

    // Hiding changes only visibility and the eye; the row stays selectable.
    const auto drawn = [](const QIcon& icon) { return icon.pixmap(14).toImage(); };
    const QImage eye = drawn(qf::ui::symbolIcon(QStringLiteral("eye")));
    const QImage slashed = drawn(qf::ui::symbolIcon(QStringLiteral("eye.slash")));
    ASSERT_NE(eye, slashed);
    EXPECT_EQ(drawn(p->visibilityButton(1)->icon()), eye);
    QTest::mouseClick(p->visibilityButton(1), Qt::LeftButton);
    EXPECT_FALSE(layer(last)->visible);
    EXPECT_EQ(drawn(p->visibilityButton(1)->icon()), slashed);
    EXPECT_EQ(drawn(p->visibilityButton(0)->icon()), eye);
    EXPECT_EQ(p->rows().size(), 2);
    EXPECT_NE(p->layerEditor(), nullptr);

    // Deleting the selected layer clears the selection.
    QTest::mouseClick(p->deleteButton(1), Qt::LeftButton);
    EXPECT_TRUE(editor().selectedLayer().isNull());

    // An undo that removes the selected layer leaves a stale id: no highlight,
    // no editor, the switch still enabled.
    editor().flushCommit();
    choose(p, Kind::linear);
    editor().flushCommit();
    const QUuid linear = editor().selectedLayer();
    editor().undo();
    EXPECT_EQ(editor().selectedLayer(), linear);
    EXPECT_EQ(layer(linear), nullptr);
    for (int i = 0; i < p->rows().size(); ++i) EXPECT_FALSE(p->rowHighlighted(i));
    EXPECT_EQ(p->layerEditor(), nullptr);
    EXPECT_TRUE(p->maskSwitch()->isEnabled());
    EXPECT_FALSE(overlay()->isVisible());

    // The section's reset empties the layers and the selection.
    choose(p, Kind::sky);
    section("layers")->resetButton()->click();
    EXPECT_TRUE(editor().adjustments().layers.isEmpty());
    EXPECT_TRUE(editor().selectedLayer().isNull());
}

TEST_F(LayersPanelTest, EditorSlidersStoreScaledValues) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    struct Case {
        Kind kind;
        const char* label;
        QString typed;
        std::function<double(const MaskLayer&)> stored;
        double expected;
    };
    auto feather = [](const MaskLayer& l) { return l.feather; };
    auto bright = [](const MaskLayer& l) { return l.brightFrom; };
    auto size = [this](const MaskLayer&) { return editor().brushSize(); };
    const Case cases[] = {
        {Kind::radial, "Độ mềm viền", "95", feather, 0.95}, {Kind::radial, "Độ mềm viền", "0", feather, 0},
        {Kind::bright, "Sáng từ", "30", bright, 0.3},       {Kind::bright, "Sáng từ", "98", bright, 0.98},
        {Kind::brush, "Cỡ cọ", "5", size, 0.005},           {Kind::brush, "Cỡ cọ", "200", size, 0.2},
        {Kind::brush, "Độ mềm cọ", "20", feather, 0.2},
    };
    for (const Case& c : cases) {
        choose(p, c.kind);
        ASSERT_NE(p->layerEditor(), nullptr);
        auto* s = p->layerEditor()->slider(QString::fromUtf8(c.label));
        ASSERT_NE(s, nullptr) << c.label;
        type(s, c.typed);
        EXPECT_DOUBLE_EQ(c.stored(*layer(editor().selectedLayer())), c.expected) << c.label << " " << c.typed.toStdString();
    }
    // A new bright layer starts at 75 and -0.40 EV; softness at 50.
    choose(p, Kind::bright);
    EXPECT_EQ(p->layerEditor()->slider(QString::fromUtf8("Sáng từ"))->field()->shownText(), QStringLiteral("75"));
    // Its help shows over the whole row, as Qt shows a child's own tip first.
    qf::ui::AdjustSlider* brightFrom = p->layerEditor()->slider(QString::fromUtf8("Sáng từ"));
    const QString help = qfTr("Chỉ tác động lên vùng sáng hơn mức này (áo lễ, tường, khăn bàn thờ trắng)");
    for (QWidget* part : {static_cast<QWidget*>(brightFrom->labelWidget()), static_cast<QWidget*>(brightFrom->track()),
                          static_cast<QWidget*>(brightFrom->field())})
        EXPECT_EQ(part->toolTip(), help) << part->metaObject()->className();
    EXPECT_EQ(p->layerEditor()->slider(QString::fromUtf8("Phơi sáng"))->field()->shownText(),
              qf::formatDecimal(-0.4, 2));
    choose(p, Kind::radial);
    EXPECT_EQ(p->layerEditor()->slider(QString::fromUtf8("Độ mềm viền"))->field()->shownText(), QStringLiteral("50"));
    // Linear and sky layers: no softness control; every kind: invert and eight local sliders.
    for (Kind k : {Kind::linear, Kind::sky}) {
        choose(p, k);
        EXPECT_EQ(p->layerEditor()->slider(QString::fromUtf8("Độ mềm viền")), nullptr);
        EXPECT_EQ(p->layerEditor()->sliders().size(), 8);
        EXPECT_TRUE(p->layerEditor()->invertBox()->isVisible());
    }
    QTest::mouseClick(p->layerEditor()->invertBox(), Qt::LeftButton, {},
                      QPoint(6, p->layerEditor()->invertBox()->height() / 2));
    EXPECT_TRUE(layer(editor().selectedLayer())->invert);
}

TEST_F(LayersPanelTest, BrushControlsMakeNoUndoStep) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    choose(p, Kind::brush);
    editor().flushCommit();
    const int undo = editor().undoStack().size();
    auto* ed = p->layerEditor();
    ASSERT_NE(ed, nullptr);
    screen("layers", QStringLiteral("layers-brush-editor"));

    // The picker, the size and clearing an empty layer: no recipe write at all.
    QSignalSpy writes(&editor(), &qf::EditorModel::adjustmentsChanged);
    QTest::mouseClick(ed->erasePicker()->segment(1), Qt::LeftButton);
    EXPECT_TRUE(editor().brushErase());
    type(ed->slider(QString::fromUtf8("Cỡ cọ")), QStringLiteral("80"));
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.08);
    QTest::mouseClick(ed->clearStrokesButton(), Qt::LeftButton);
    editor().flushCommit();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(editor().undoStack().size(), undo);

    // A size set elsewhere below the slider's range is shown, never written
    // back: not by a refresh, a click into the field, or a press on the knob.
    editor().setBrushSize(0.003);
    auto* size = ed->slider(QString::fromUtf8("Cỡ cọ"));
    EXPECT_EQ(size->field()->shownText(), QStringLiteral("3"));
    QTest::mouseClick(size->field(), Qt::LeftButton);
    QTest::keyClick(size->field()->lineEdit(), Qt::Key_Return);
    const QRect knob = size->track()->rect();
    const double knobX = 0;  // the value is below the range: the knob sits at the left end
    QTest::mousePress(size->track(), Qt::LeftButton, {}, QPoint(int(knobX) + 1, knob.center().y()));
    QTest::mouseRelease(size->track(), Qt::LeftButton, {}, QPoint(int(knobX) + 1, knob.center().y()));
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.003);

    // Follow edges: nil shows on only for the agents' region name; a click stores a value.
    EXPECT_FALSE(ed->followEdgesBox()->isChecked());
    qf::Adjustments recipe = editor().adjustments();
    qf::StrokeTargets::layer(recipe, ed->layer())->name = MaskLayer::aiRegionName();
    editor().setAdjustments(recipe);
    EXPECT_TRUE(ed->followEdgesBox()->isChecked());
    QTest::mouseClick(ed->followEdgesBox(), Qt::LeftButton, {}, QPoint(6, ed->followEdgesBox()->height() / 2));
    EXPECT_EQ(layer(ed->layer())->followEdges, std::optional<bool>(false));
}

TEST_F(LayersPanelTest, HandlesClampAndFollowTheLayerById) {
    if (!open("raw/colorchart.dng")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    choose(p, Kind::linear);
    const QUuid linear = editor().selectedLayer();
    editor().flushCommit();
    choose(p, Kind::radial);
    const QUuid radial = editor().selectedLayer();
    editor().flushCommit();
    auto* o = overlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->isVisible(); }, kWait));
    const QRectF pic = o->picture();
    ASSERT_FALSE(pic.isEmpty());
    auto drag = [&](Handle h, QPointF to) {
        const QPointF from = *o->handlePosition(h);
        mouse(o, QEvent::MouseButtonPress, from);
        mouse(o, QEvent::MouseMove, (from + to) / 2);
        mouse(o, QEvent::MouseMove, to);
        mouse(o, QEvent::MouseButtonRelease, to);
    };

    // Less than 10 points moves nothing.
    const MaskLayer before = *layer(radial);
    const QPointF c = *o->handlePosition(Handle::centre);
    mouse(o, QEvent::MouseButtonPress, c);
    mouse(o, QEvent::MouseMove, c + QPointF(6, 6));
    mouse(o, QEvent::MouseButtonRelease, c + QPointF(6, 6));
    EXPECT_EQ(*layer(radial), before);

    struct Case {
        Handle handle;
        QPointF to;  // fraction of the picture
        std::function<double(const MaskLayer&)> read;
        double expected;
    };
    const Case cases[] = {
        {Handle::centre, {3, 0.5}, [](const MaskLayer& l) { return l.a.x; }, 1.5},
        {Handle::centre, {0.5, -2}, [](const MaskLayer& l) { return l.a.y; }, -0.5},
        {Handle::centre, {0.4, 0.5}, [](const MaskLayer& l) { return l.a.x; }, 0.4},
        // Onto the centre: the smallest radius; the other radius untouched.
        {Handle::radiusX, {0.4, 0.9}, [](const MaskLayer& l) { return l.size.x; }, 0.01},
        {Handle::radiusX, {0.4, 0.9}, [](const MaskLayer& l) { return l.size.y; }, 0.3},
        // Left of the centre: the distance.
        {Handle::radiusX, {0.2, 0.5}, [](const MaskLayer& l) { return l.size.x; }, 0.2},
        {Handle::radiusY, {0.9, 0.75}, [](const MaskLayer& l) { return l.size.y; }, 0.25},
        {Handle::radiusY, {0.9, 0.75}, [](const MaskLayer& l) { return l.size.x; }, 0.2},
    };
    for (const Case& k : cases) {
        drag(k.handle, QPointF(pic.left() + k.to.x() * pic.width(), pic.top() + k.to.y() * pic.height()));
        EXPECT_NEAR(k.read(*layer(radial)), k.expected, 1.5 / pic.width()) << int(k.handle);
    }
    // The handle is drawn again right of the centre.
    EXPECT_GT(o->handlePosition(Handle::radiusX)->x(), o->handlePosition(Handle::centre)->x());
    // The handles sit where the layer's values put them on the picture, each
    // radius at the scale of its own side (the picture is not square).
    ASSERT_GT(std::abs(pic.width() - pic.height()), 20);
    const MaskLayer& round = *layer(radial);
    const QPointF centre(pic.left() + round.a.x * pic.width(), pic.top() + round.a.y * pic.height());
    const QPointF expected[] = {centre, centre + QPointF(round.size.x * pic.width(), 0),
                                centre + QPointF(0, round.size.y * pic.height())};
    const Handle handles[] = {Handle::centre, Handle::radiusX, Handle::radiusY};
    for (int i = 0; i < 3; ++i) {
        const QPointF at = *o->handlePosition(handles[i]);
        EXPECT_NEAR(at.x(), expected[i].x(), 1e-6) << int(handles[i]);
        EXPECT_NEAR(at.y(), expected[i].y(), 1e-6) << int(handles[i]);
    }
    saveScreen(content()->canvas(), QStringLiteral("layers-radial-handles"));

    // A paste that reorders the layers mid-drag: the drag still moves the
    // layer it began on; an undo that removes it: later moves write nothing.
    editor().flushCommit();
    const MaskLayer linearBefore = *layer(linear);
    const QPointF from = *o->handlePosition(Handle::centre);
    mouse(o, QEvent::MouseButtonPress, from);
    mouse(o, QEvent::MouseMove, from + QPointF(20, 0));
    qf::Adjustments swapped = editor().adjustments();
    std::swap(swapped.layers[0], swapped.layers[1]);
    editor().setAdjustments(swapped);
    mouse(o, QEvent::MouseMove, from + QPointF(40, 0));
    EXPECT_EQ(*layer(linear), linearBefore);
    EXPECT_NEAR(layer(radial)->a.x, (from.x() + 40 - pic.left()) / pic.width(), 1e-9);
    editor().flushCommit();
    editor().undo();  // back before the swap and the move
    editor().undo();  // before the handle drags
    editor().undo();  // before the radial layer
    ASSERT_EQ(layer(radial), nullptr);
    const qf::Adjustments afterUndo = editor().adjustments();
    mouse(o, QEvent::MouseMove, from + QPointF(60, 0));
    mouse(o, QEvent::MouseButtonRelease, from + QPointF(60, 0));
    EXPECT_EQ(editor().adjustments(), afterUndo);

    // Linear: the two end points, clamped the same way.
    editor().setSelectedLayer(linear);
    ASSERT_TRUE(o->isVisible());
    drag(Handle::end, QPointF(pic.left() - 5 * pic.width(), pic.bottom() + 5 * pic.height()));
    EXPECT_EQ(layer(linear)->b.x, -0.5);
    EXPECT_EQ(layer(linear)->b.y, 1.5);
    drag(Handle::end, QPointF(pic.left() + 0.7 * pic.width(), pic.top() + 0.8 * pic.height()));
    saveScreen(content()->canvas(), QStringLiteral("layers-linear-handles"));
    // Heal mode takes the canvas over: the handles go.
    editor().setHealMode(true);
    EXPECT_FALSE(o->isVisible());
}

}  // namespace
