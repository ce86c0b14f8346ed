#pragma once
// Which tool lies over the photo on the canvas: at most one, the first that
// applies of the levelling line, the crop frame, the remove brush and the
// selected layer's handles or brush. None while zoomed or comparing, or
// while the unedited photo is shown.
namespace qf {
class EditorModel;
}

namespace qf::ui {

enum class CanvasTool { none, straighten, crop, heal, layer };

CanvasTool canvasTool(const EditorModel& editor);

}  // namespace qf::ui
