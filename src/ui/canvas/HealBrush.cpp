/*
 * Keeps a brush painter in step with the editor and the drawn picture. Each relevant editor signal
 * and each frame change runs place, which recomputes visibility, radius and position from current
 * state, so the order of signals does not matter. Finished strokes go straight to the editor.
 */
#include "ui/canvas/HealBrush.h"

#include "model/editor/EditorModel.h"
#include "ui/canvas/CanvasTool.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/BrushPainter.h"

namespace qf::ui {

// The photo layer is the QObject parent and so deletes this object.
HealBrush::HealBrush(EditorModel& editor, PhotoLayer& layer) : QObject(&layer), editor_(editor), layer_(layer) {
    painter_ = new BrushPainter(&layer_);
    painter_->setColor(Qt::cyan);
    painter_->setErase(false);
    // A stroke released after another photo opened reaches no photo.
    painter_->setSubject(BrushPainter::openPhotoOf(editor_));
    connect(painter_, &BrushPainter::finished, this, [this](const BrushStroke& stroke) { editor_.addHeal(stroke); });
    connect(&layer_, &PhotoLayer::frameChanged, this, [this] { place(); });
    for (auto signal : {&EditorModel::healModeChanged, &EditorModel::cropModeChanged,
                        &EditorModel::straightenLineModeChanged, &EditorModel::showOriginalChanged,
                        &EditorModel::compareModeChanged, &EditorModel::displayImageChanged,
                        &EditorModel::zoomedChanged, &EditorModel::brushSizeChanged})
        connect(&editor_, signal, this, [this] { place(); });
    place();
}

void HealBrush::place() {
    const bool shown = canvasTool(editor_) == CanvasTool::heal;
    painter_->setRadius(editor_.brushSize());
    painter_->placeOver(layer_.pictureRect());
    // Compares with isHidden, which tells the widget's own flag; isVisible is also false while a
    // parent is hidden.
    if (painter_->isHidden() == shown) painter_->setVisible(shown);
    if (shown) painter_->raise();
}

}  // namespace qf::ui
