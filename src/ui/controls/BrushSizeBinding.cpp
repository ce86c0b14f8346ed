#include "ui/controls/BrushSizeBinding.h"

#include <algorithm>

#include "model/editor/EditorModel.h"

namespace qf::ui {

Binding<double> brushSizeBinding(EditorModel& editor, double lower, double upper) {
    EditorModel* e = &editor;
    return Binding<double>(
        [e] { return e->brushSize() * 1000; },
        [e, lower, upper](const double& value) {
            const double stored = e->brushSize() * 1000;
            const double shown = std::clamp(stored, lower, upper);
            if (value == shown) return;  // what the slider displays, not a choice
            e->setBrushSize(value / 1000);
        });
}

}  // namespace qf::ui
