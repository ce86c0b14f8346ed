/*
 * Reads the editor's brush size times 1000 (0.04 as 40); the editor must outlive the binding.
 */
#include "ui/controls/BrushSizeBinding.h"

#include "model/editor/EditorModel.h"

namespace qf::ui {

Binding<double> brushSizeBinding(EditorModel& editor) {
    EditorModel* e = &editor;
    return Binding<double>(
        [e] { return e->brushSize() * 1000; },
        [e](const double& value) { e->setBrushSize(value / 1000); });
}

}  // namespace qf::ui
