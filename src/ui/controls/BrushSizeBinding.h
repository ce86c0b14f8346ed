#pragma once
// The editor's brush size (a fraction of the picture's longer side) as the
// brush sliders show it: × 1000, within the slider's range. The size is
// shared by every brush and the "[" and "]" keys may take it past a slider's
// range; the slider then shows its nearest end, and that shown value is
// never written back: only a value that differs from the one on display
// changes the size.
#include "ui/controls/Binding.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

Binding<double> brushSizeBinding(EditorModel& editor, double lower, double upper);

}  // namespace qf::ui
