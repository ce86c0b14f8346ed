#pragma once
// The editor's brush size (a fraction of the picture's longer side) as the
// brush sliders show it: × 1000. The size is shared by every brush and the
// "[" and "]" keys may take it past a slider's range; the slider then shows
// its knob at the nearest end and the size in its field, and writes only
// what a person chooses (a move of the knob, a typed number), the range's
// end included.
#include "ui/controls/Binding.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

Binding<double> brushSizeBinding(EditorModel& editor);

}  // namespace qf::ui
