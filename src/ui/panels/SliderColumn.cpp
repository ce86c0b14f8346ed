/*
 * Turns a table of slider specs and recipe fields into a column of bound sliders, and supplies the
 * tables for four sections. Each row's accessor goes into a binding, so moving a slider writes the
 * recipe through the editor, and refresh() makes the sliders read it again. The tables are static
 * and need no open photo.
 */
#include "ui/panels/SliderColumn.h"

#include <QVBoxLayout>

#include "ui/controls/Tracks.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {
#define FIELD(name) [](Adjustments& a) -> double& { return a.name; }
// Labels are marked for the translation table; the slider translates them.
SliderSpec signedRow(const char* label) { return {label, -100, 100, 0, 1, 0, true, {}}; }
}  // namespace

SliderColumn::SliderColumn(const PanelContext& context, const std::vector<SliderRow>& rows, QWidget* parent)
    : EditorPanel(context, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    for (const SliderRow& row : rows) {
        // The binding takes its own copy of the accessor, so `rows` may be a temporary that is
        // gone after the constructor.
        auto* slider = new AdjustSlider(row.spec, fieldBinding(editor(), row.field), this);
        col->addWidget(slider);
        sliders_ << slider;
    }
}

void SliderColumn::refresh() {
    for (AdjustSlider* s : sliders_) s->refresh();
}

std::vector<SliderRow> SliderColumn::light() {
    // Exposure is spelled out because it runs from -5 to 5 in steps of 0.01, while signedRow()
    // gives -100 to 100 in steps of 1.
    return {{{QT_TRANSLATE_NOOP("Quillframe", "Phơi sáng"), -5, 5, 0, 0.01, 2, true, Tracks::exposure()}, FIELD(exposure)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Tương phản")), FIELD(contrast)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Vùng sáng")), FIELD(highlights)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Vùng tối")), FIELD(shadows)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Điểm trắng")), FIELD(whites)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Điểm đen")), FIELD(blacks)}};
}

std::vector<SliderRow> SliderColumn::presence() {
    SliderSpec vibrance = signedRow(QT_TRANSLATE_NOOP("Quillframe", "Độ rực màu")), saturation = signedRow(QT_TRANSLATE_NOOP("Quillframe", "Độ bão hòa"));
    // Set before the specs are copied into the rows below; a later change would not reach them.
    vibrance.track = saturation.track = Tracks::saturation();
    return {{signedRow(QT_TRANSLATE_NOOP("Quillframe", "Kết cấu")), FIELD(texture)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Độ rõ nét")), FIELD(clarity)},
            {signedRow(QT_TRANSLATE_NOOP("Quillframe", "Khử sương mờ")), FIELD(dehaze)},
            {vibrance, FIELD(vibrance)},
            {saturation, FIELD(saturation)}};
}

std::vector<SliderRow> SliderColumn::detail() {
    // Both amounts start at 0 and have no negative side, so signedRow() does not fit; sharpening
    // goes on to 150.
    return {{{QT_TRANSLATE_NOOP("Quillframe", "Làm nét"), 0, 150, 0, 1, 0, false, {}}, FIELD(sharpening)},
            {{QT_TRANSLATE_NOOP("Quillframe", "Giảm nhiễu"), 0, 100, 0, 1, 0, false, {}}, FIELD(noiseReduction)}};
}

std::vector<SliderRow> SliderColumn::effects() {
    // The midpoint rests at 50, the middle of its range, not at 0 like its neighbours.
    return {{signedRow(QT_TRANSLATE_NOOP("Quillframe", "Viền tối/sáng")), FIELD(vignette)},
            {{QT_TRANSLATE_NOOP("Quillframe", "Điểm giữa"), 0, 100, 50, 1, 0, false, {}}, FIELD(vignetteMidpoint)},
            {{QT_TRANSLATE_NOOP("Quillframe", "Hạt phim"), 0, 100, 0, 1, 0, false, {}}, FIELD(grain)}};
}

#undef FIELD

}  // namespace qf::ui
