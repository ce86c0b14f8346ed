// The editor's geometry, stroke and region tools on an open photo.
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>

#include "EditorTestSupport.h"

using namespace editortest;

namespace {

// The fixture draws its own pictures so that the tilt of the lines is known exactly, and builds
// strokes simple enough to compare by value.
class EditorToolsTest : public EditorFixture {
protected:
    // An 800 × 600 picture of dark stripes turned by `degrees` (none: flat grey).
    QString stripes(const char* name, std::optional<double> degrees) {
        QImage image(800, 600, QImage::Format_RGB888);
        image.fill(QColor(170, 170, 170));
        if (degrees) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // The origin moves to the picture's centre before the turn, so the stripes rotate
            // about the middle of the photo and not about its top-left corner.
            p.translate(400, 300);
            p.rotate(*degrees);
            p.setPen(QPen(QColor(30, 30, 30), 6));
            // The centre is 500 pixels from each corner (400 and 300 along the sides), so lines
            // reaching 1200 to both sides, spaced 40 apart from -600 to 600, still cover the whole
            // picture at any angle.
            for (int y = -600; y <= 600; y += 40) p.drawLine(-1200, y, 1200, y);
        }
        const QString path = qpath(temp / name);
        image.save(path);
        return path;
    }

    // A stroke of one point at mid height. Tests compare stored strokes with a freshly built dab,
    // so only x tells two of them apart.
    BrushStroke dab(double x) {
        BrushStroke s;
        s.points = {{x, 0.5}};
        s.radius = 0.05;
        return s;
    }
};

}  // namespace

TEST_F(EditorToolsTest, QuarterTurnsCropAndTheCropToolReframeThePreview) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));

    editor->rotateQuarter(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->adjustments().quarterTurns, 1);
    // The photo is 640 × 480, so one quarter turn swaps the sides of the preview.
    EXPECT_EQ(editor->displayImage().size(), QSize(480, 640));
    EXPECT_EQ(editor->undoStack().size(), 1);

    // Starts from the current recipe, because setAdjustments replaces all of it: a default one
    // would drop the quarter turn.
    Adjustments cropped = editor->adjustments();
    cropped.cropAspect = CropAspect::free;
    cropped.crop = CropRect{0.25, 0.25, 0.5, 0.5};
    editor->setAdjustments(cropped);
    ASSERT_TRUE(settle());
    // Half of each side of the turned photo: 480 × 0.5 = 240 and 640 × 0.5 = 320.
    EXPECT_EQ(editor->displayImage().size(), QSize(240, 320));
    EXPECT_FALSE(editor->displayIsUncropped());

    // The crop tool shows the whole photo, and disarms the eyedropper.
    editor->setWhitePickerActive(true);
    editor->setCropMode(true);
    EXPECT_FALSE(editor->whitePickerActive());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->displayIsUncropped());
    EXPECT_EQ(editor->displayImage().size(), QSize(480, 640));
    // The crop stayed in the recipe while the tool showed the whole photo, so leaving the tool
    // gives the 240 × 320 preview again.
    editor->setCropMode(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->displayImage().size(), QSize(240, 320));

    editor->flipHorizontal();
    EXPECT_TRUE(editor->adjustments().flipHorizontal);
    // Choosing an aspect discards the free rectangle drawn before. The preview still comes out
    // square, so the render works from the aspect alone when no rectangle is set.
    editor->setCropAspect(CropAspect::square);
    EXPECT_FALSE(editor->adjustments().crop);
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->displayImage().width(), editor->displayImage().height());
}

TEST_F(EditorToolsTest, StraighteningAlongALineIsOneUseAndUndoable) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    editor->setStraightenLineMode(true);
    // The points are fractions of the given size: 0.01 of 1000 is a line of only 10 pixels.
    editor->straighten({0.5, 0.5}, {0.51, 0.5}, {1000, 600});  // too short: nothing, but the tool is used up
    EXPECT_FALSE(editor->straightenLineMode());
    EXPECT_EQ(editor->adjustments().rotation, 0);

    // In pixels the line runs 800 across and 12 down, and atan(12 / 800) is about 0.86°. The
    // recipe takes the opposite turn, rounded to one decimal: -0.9. The call works although the
    // line mode is already off.
    editor->straighten({0.1, 0.5}, {0.9, 0.52}, {1000, 600});
    EXPECT_DOUBLE_EQ(editor->adjustments().rotation, -0.9);
    editor->undo();
    EXPECT_EQ(editor->adjustments().rotation, 0);
    ASSERT_TRUE(settle());
}

TEST_F(EditorToolsTest, AutomaticStraighteningWritesTheAngleAndSaysWhatItDid) {
    ASSERT_TRUE(openAndShow(stripes("tilted.png", 2.0)));
    editor->autoStraighten();
    ASSERT_TRUE(settle());
    const double angle = editor->adjustments().rotation;
    // Only the size of the angle is checked here, with 0.3° of play for the detection; the message
    // below has to agree with whichever sign was written.
    EXPECT_NEAR(std::abs(angle), 2.0, 0.3);
    // QString::number writes a minus by itself but no plus, so the plus for a positive angle is
    // added by hand.
    const QString sign = angle > 0 ? QStringLiteral("+") : QString();
    EXPECT_EQ(editor->message(), QStringLiteral("Đã nắn %1%2°. Bấm Ctrl+Z nếu muốn quay lại.")
                                     .arg(sign, QString::number(angle, 'f', 1)));
    editor->undo();
    EXPECT_EQ(editor->adjustments().rotation, 0);

    // Lines were found but need no turn. That has a message of its own, different from the case
    // below where there are no lines to judge by.
    ASSERT_TRUE(openAndShow(stripes("level.png", 0.0)));
    editor->autoStraighten();
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->adjustments().rotation, 0);
    EXPECT_EQ(editor->message(), QStringLiteral("Ảnh đã thẳng."));

    ASSERT_TRUE(openAndShow(stripes("flat.png", std::nullopt)));
    editor->autoStraighten();
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->message(),
              QStringLiteral("Không tìm thấy đủ đường thẳng để nắn. Hãy dùng thước nắn hoặc thanh trượt."));
    // A failed search leaves the whole recipe at its defaults, not just the rotation.
    EXPECT_EQ(editor->adjustments(), Adjustments());
}

TEST_F(EditorToolsTest, StrokesAreStepsOfTheirOwnWithARedoListPerTarget) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    Adjustments layered;
    const MaskLayer a = MaskLayer::make(MaskLayer::Kind::brush);
    const MaskLayer b = MaskLayer::make(MaskLayer::Kind::brush);
    layered.layers = {a, b};
    editor->setAdjustments(layered);
    // Commits the two new layers as one undo step now, so that they do not merge with the strokes
    // that follow and the step count below is exact.
    editor->flushCommit();

    for (double x : {0.1, 0.2, 0.3}) editor->addLayerStroke(dab(x), a.id);
    editor->addLayerStroke(dab(0.9), b.id);
    // One step for the layers and four for the strokes make 5, while the tick counts the strokes
    // alone.
    EXPECT_EQ(editor->undoStack().size(), 5);  // each stroke is a step at once
    EXPECT_EQ(editor->strokeTick(), 4);

    editor->undoStroke(a.id);
    editor->undoStroke(a.id);
    editor->undoStroke(b.id);
    // A held 0.1, 0.2 and 0.3 and lost the last two. B's undo in between did not touch A's list.
    EXPECT_EQ(editor->strokes(a.id), QList<BrushStroke>{dab(0.1)});
    EXPECT_TRUE(editor->canRedoStroke(a.id));
    editor->redoStroke(a.id);  // the most recently undone first
    EXPECT_EQ(editor->strokes(a.id), (QList<BrushStroke>{dab(0.1), dab(0.2)}));

    editor->addLayerStroke(dab(0.5), a.id);  // a new stroke ends A's redo, not B's
    EXPECT_FALSE(editor->canRedoStroke(a.id));
    EXPECT_TRUE(editor->canRedoStroke(b.id));

    // A recipe-level undo brings the stroke back and forgets every stroke redo.
    editor->undoStroke(a.id);
    editor->undo();
    // A held 0.1, 0.2 and 0.5 before undoStroke removed the last. That removal was itself a
    // recorded step, so undoing it gives three strokes again.
    EXPECT_EQ(editor->strokes(a.id).size(), 3);
    EXPECT_FALSE(editor->canRedoStroke(a.id));
    EXPECT_FALSE(editor->canRedoStroke(b.id));

    // Both counters are read afresh, since the undos and redos above have moved them; the calls
    // below are measured against these values.
    const int steps = editor->undoStack().size();
    const int tick = editor->strokeTick();
    editor->addLayerStroke(dab(0.5), QUuid::createUuid());  // no such layer: nothing at all
    editor->undoStroke(EditorModel::healKey());            // no heal strokes: nothing
    EXPECT_EQ(editor->undoStack().size(), steps);
    EXPECT_EQ(editor->strokeTick(), tick);

    editor->addHeal(dab(0.4));  // heal strokes do not raise the tick
    ASSERT_TRUE(settle());      // the clone source is chosen on the render queue
    EXPECT_EQ(editor->strokeTick(), tick);
    EXPECT_EQ(editor->adjustments().heals.size(), 1);
    // The stroke and the source chosen for it later share a single undo step.
    EXPECT_EQ(editor->undoStack().size(), steps + 1);
    ASSERT_TRUE(settle());
}

TEST_F(EditorToolsTest, HealModeAndLayerSelectionExcludeEachOther) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    Adjustments layered;
    layered.layers = {MaskLayer::make(MaskLayer::Kind::radial), MaskLayer::make(MaskLayer::Kind::linear)};
    layered.layers[0].edit.exposure = 1;
    editor->setAdjustments(layered);
    ASSERT_TRUE(settle());

    editor->setHealMode(true);
    // The exclusion is checked both ways: selecting a layer ends heal mode, and entering heal mode
    // clears the selection.
    editor->setSelectedLayer(layered.layers[0].id);
    EXPECT_FALSE(editor->healMode());
    editor->setHealMode(true);
    EXPECT_TRUE(editor->selectedLayer().isNull());

    // With the mask shown, the overlay follows the selection.
    editor->setSelectedLayer(layered.layers[0].id);
    editor->setShowLayerMask(true);
    ASSERT_TRUE(settle());
    // Read after settling, so that the one extra render counted below can only come from the
    // change of selection.
    const int renders = editor->previewRenders();
    editor->setSelectedLayer(layered.layers[1].id);
    // The counter rises within the call itself, without waiting for the render to finish.
    EXPECT_EQ(editor->previewRenders(), renders + 1);
    editor->setSelectedLayer(QUuid::createUuid());  // names no layer: no overlay
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->layerOverlay().isNull());
}

TEST_F(EditorToolsTest, PaintingTheAIRegionArmsTheBrushOnOneLayer) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    // Erasing is switched on first to show that arming the region brush turns it off again.
    editor->setBrushErase(true);
    editor->paintAIRegion();
    // The second call goes back to the layer made by the first, so the recipe still holds one
    // layer.
    editor->paintAIRegion();
    ASSERT_EQ(editor->adjustments().layers.size(), 1);
    const QUuid region = editor->adjustments().layers[0].id;
    EXPECT_EQ(editor->selectedLayer(), region);
    EXPECT_TRUE(editor->showLayerMask());
    EXPECT_FALSE(editor->brushErase());

    editor->addLayerStroke(dab(0.5), region);
    // Stopping ends the painting state: nothing is selected and the mask is hidden.
    editor->stopPaintingAIRegion();
    EXPECT_TRUE(editor->selectedLayer().isNull());
    EXPECT_FALSE(editor->showLayerMask());

    // The agent changed nothing: finishing leaves no trace.
    editor->finishAIRegion();
    // The region layer goes together with the stroke painted on it.
    EXPECT_TRUE(editor->adjustments().layers.isEmpty());
    ASSERT_TRUE(settle());
}
