#include "ui/inspector/SectionTable.h"

#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "ui/inspector/EditedTests.h"
#include "ui/inspector/SectionResets.h"
#include "ui/panels/SliderColumn.h"

namespace qf::ui {

namespace {

std::function<bool(const EditorModel&)> test(bool (*edited)(const Adjustments&)) {
    return [edited](const EditorModel& e) { return edited(e.adjustments()); };
}

// A reset is one assignment of the recipe: one render, one undo step.
std::function<void(EditorModel&)> reset(Adjustments (*neutral)(Adjustments)) {
    return [neutral](EditorModel& e) { e.setAdjustments(neutral(e.adjustments())); };
}

template <typename Panel>
std::function<QWidget*(const PanelContext&)> panel() {
    return [](const PanelContext& c) -> QWidget* { return new Panel(c); };
}

std::function<QWidget*(const PanelContext&)> sliders(std::vector<SliderRow> (*rows)()) {
    return [rows](const PanelContext& c) -> QWidget* { return new SliderColumn(c, rows()); };
}

#define TITLE(text) QT_TRANSLATE_NOOP("Quillframe", text)

std::vector<InspectorSection> build() {
    using T = InspectorTab;
    namespace E = EditedTests;
    namespace R = SectionResets;
    return {
        {"light", TITLE("Ánh sáng"), T::basic, test(E::light), reset(R::light), sliders(SliderColumn::light)},
        {"presence", TITLE("Hiện diện"), T::basic, test(E::presence), reset(R::presence),
         sliders(SliderColumn::presence)},
        {"detail", TITLE("Chi tiết"), T::basic, test(E::detail), reset(R::detail), sliders(SliderColumn::detail)},
        {"effects", TITLE("Hiệu ứng"), T::basic, test(E::effects), reset(R::effects), sliders(SliderColumn::effects)},
    };
}

#undef TITLE

}  // namespace

const std::vector<InspectorSection>& inspectorSections() {
    static const std::vector<InspectorSection> table = build();
    return table;
}

std::vector<const InspectorSection*> sectionsOf(InspectorTab tab) {
    std::vector<const InspectorSection*> out;
    // Table order within a tab, whatever order the rows were added in.
    for (const InspectorSection& s : inspectorSections())
        if (s.tab == tab) out.push_back(&s);
    return out;
}

bool infoEdited(const EditorModel& editor) {
    if (!editor.source()) return false;
    return !editor.snapshots().isEmpty() || !editor.book().meta(editor.photoPath()).isEmpty();
}

}  // namespace qf::ui
