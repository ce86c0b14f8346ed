/*
 * Picks the tool by a chain of early returns, so the order of the tests is the priority.
 */
#include "ui/canvas/CanvasTool.h"

#include "model/editor/EditorModel.h"
#include "model/editor/StrokeTargets.h"

namespace qf::ui {

CanvasTool canvasTool(const EditorModel& e) {
    if (e.displayImage().isNull() || e.zoomed()) return CanvasTool::none;
    if (e.straightenLineMode()) return CanvasTool::straighten;
    // Crop mode ends the search either way: when the frame cannot be shown, neither heal nor layer
    // takes its place.
    if (e.cropMode()) return e.displayIsUncropped() && !e.showOriginal() ? CanvasTool::crop : CanvasTool::none;
    if (e.showOriginal() || e.compareMode()) return CanvasTool::none;
    if (e.healMode()) return CanvasTool::heal;
    if (StrokeTargets::layer(e.adjustments(), e.selectedLayer())) return CanvasTool::layer;
    return CanvasTool::none;
}

}  // namespace qf::ui
