/*
 * Holds the rows from which the inspector is put together, pairing each section's id, title and
 * tab with callables for its edited test, its reset and its widget. Small helpers turn plain
 * functions on a recipe into callables on the editor: a test reads the current adjustments, a
 * reset hands a changed copy back through setAdjustments. The table is built once, on first use,
 * and sectionsOf() gives out pointers into it, so it must not change afterwards. No row keeps an
 * editor or a widget; these are passed in or made at each call.
 */
#include "ui/inspector/SectionTable.h"

#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "ui/inspector/EditedTests.h"
#include "ui/inspector/SectionResets.h"
#include "ui/ai/AIPanel.h"
#include "ui/ai/AgentPanel.h"
#include "ui/layers/HealPanel.h"
#include "ui/layers/LayersPanel.h"
#include "ui/meta/MetaPanel.h"
#include "ui/panels/BackdropPanel.h"
#include "ui/panels/CurvePanel.h"
#include "ui/panels/GeometryPanel.h"
#include "ui/panels/GradingPanel.h"
#include "ui/panels/HistoryPanel.h"
#include "ui/panels/LensPanel.h"
#include "ui/panels/LocalPanel.h"
#include "ui/panels/MixerPanel.h"
#include "ui/panels/RestorePanel.h"
#include "ui/panels/SliderColumn.h"
#include "ui/panels/WhiteBalancePanel.h"
#include "ui/portrait/BodyPanel.h"
#include "ui/portrait/ClothesPanel.h"
#include "ui/portrait/EyesPanel.h"
#include "ui/portrait/FaceShapePanel.h"
#include "ui/portrait/HairPanel.h"
#include "ui/portrait/PeoplePanel.h"
#include "ui/portrait/SkinPanel.h"
#include "ui/presets/PresetPanel.h"

namespace qf::ui {

namespace {

// Only the function pointer is captured. The recipe is read when the test is called, so the answer
// follows the editor's current state and not the one at table build.
std::function<bool(const EditorModel&)> test(bool (*edited)(const Adjustments&)) {
    return [edited](const EditorModel& e) { return edited(e.adjustments()); };
}

// A reset is one assignment of the recipe: one render, one undo step.
std::function<void(EditorModel&)> reset(Adjustments (*neutral)(Adjustments)) {
    // The neutral function takes its recipe by value and so works on a copy; the editor sees only
    // the finished result.
    return [neutral](EditorModel& e) { e.setAdjustments(neutral(e.adjustments())); };
}

// Panel must be constructible from a PanelContext alone. MetaPanel takes the editor instead, which
// is why its row brings its own lambda. No parent is passed, so the caller has to place the widget
// in a parent or delete it.
template <typename Panel>
std::function<QWidget*(const PanelContext&)> panel() {
    return [](const PanelContext& c) -> QWidget* { return new Panel(c); };
}

// rows() is called when the section's content is made, not when the table is built, so each column
// gets a fresh list.
std::function<QWidget*(const PanelContext&)> sliders(std::vector<SliderRow> (*rows)()) {
    return [rows](const PanelContext& c) -> QWidget* { return new SliderColumn(c, rows()); };
}

// Marks the text for the translation tools but leaves the literal as it is, so the title still has
// to be translated where it is shown.
#define TITLE(text) QT_TRANSLATE_NOOP("Quillframe", text)

// Each row is filled in the field order of InspectorSection: id, title, tab, edited test, reset,
// content. Tabs may be interleaved, since sectionsOf() filters them: the ai tab comes out as
// agent, ai, preset, local, backdrop, although the portrait rows stand between the second and the
// third.
std::vector<InspectorSection> build() {
    using T = InspectorTab;
    namespace E = EditedTests;
    namespace R = SectionResets;
    return {
        {"wb", TITLE("Cân bằng trắng"), T::basic, test(E::wb), reset(R::wb), panel<WhiteBalancePanel>()},
        {"light", TITLE("Ánh sáng"), T::basic, test(E::light), reset(R::light), sliders(SliderColumn::light)},
        {"presence", TITLE("Hiện diện"), T::basic, test(E::presence), reset(R::presence),
         sliders(SliderColumn::presence)},
        {"curve", TITLE("Đường cong"), T::basic, test(E::curve), reset(R::curve), panel<CurvePanel>()},
        {"mixer", TITLE("Trộn màu (HSL)"), T::basic, test(E::mixer), reset(R::mixer), panel<MixerPanel>()},
        {"grading", TITLE("Phân màu"), T::basic, test(E::grading), reset(R::grading), panel<GradingPanel>()},
        {"detail", TITLE("Chi tiết"), T::basic, test(E::detail), reset(R::detail), sliders(SliderColumn::detail)},
        {"lens", TITLE("Ống kính"), T::basic, test(E::lens), reset(R::lens), panel<LensPanel>()},
        {"effects", TITLE("Hiệu ứng"), T::basic, test(E::effects), reset(R::effects), sliders(SliderColumn::effects)},
        // The agent section is never marked: nothing to reset.
        {"agent", TITLE("Trợ lý AI"), T::ai, [](const EditorModel&) { return false; }, {}, panel<AgentPanel>()},
        {"ai", TITLE("Phân tích & phong cách"), T::ai, [](const EditorModel& e) { return e.adjustments().style.has_value(); },
         [](EditorModel& e) {
             // Emptying the optional style makes this row's own edited test false again; the rest
             // of the recipe goes back unchanged.
             Adjustments recipe = e.adjustments();
             recipe.style.reset();
             e.setAdjustments(recipe);
         },
         panel<AIPanel>()},
        {"people", TITLE("Người được chỉnh"), T::portrait, test(E::people), reset(R::people), panel<PeoplePanel>()},
        {"skin", TITLE("Da"), T::portrait, test(E::skin), reset(R::skin), panel<SkinPanel>()},
        {"eyes", TITLE("Mắt, môi & răng"), T::portrait, test(E::eyes), reset(R::eyes), panel<EyesPanel>()},
        {"hair", TITLE("Tóc"), T::portrait, test(E::hair), reset(R::hair), panel<HairPanel>()},
        {"clothes", TITLE("Quần áo"), T::portrait, test(E::clothes), reset(R::clothes), panel<ClothesPanel>()},
        {"faceShape", TITLE("Khuôn mặt"), T::portrait, test(E::faceShape), reset(R::faceShape),
         panel<FaceShapePanel>()},
        {"shape", TITLE("Dáng người"), T::portrait, test(E::shape), reset(R::shape), panel<BodyPanel>()},
        // The preset section's reset takes the applied preset off the photo.
        {"preset", TITLE("Preset"), T::ai, test(E::preset), [](EditorModel& e) { e.removePreset(); },
         panel<PresetPanel>()},
        {"local", TITLE("Chỉnh theo vùng (AI)"), T::ai, test(E::local), reset(R::local), panel<LocalPanel>()},
        {"backdrop", TITLE("Tách nền, thay nền (AI)"), T::ai, test(E::backdrop), reset(R::backdrop),
         panel<BackdropPanel>()},
        {"geometry", TITLE("Cắt & nắn thẳng"), T::fix, test(E::geometry), reset(R::geometry), panel<GeometryPanel>()},
        {"heal", TITLE("Xóa vết, vật thừa"), T::fix, test(E::heal), reset(R::heal), panel<HealPanel>()},
        // The reset empties the layers, then drops the selection (not part of the recipe).
        {"layers", TITLE("Lớp chỉnh cục bộ"), T::fix, test(E::layers),
         [](EditorModel& e) {
             e.setAdjustments(SectionResets::layers(e.adjustments()));
             // A null id means that no layer is selected. Without this the selection would still
             // name a layer that the recipe no longer holds.
             e.setSelectedLayer(QUuid());
         },
         panel<LayersPanel>()},
        {"restore", TITLE("Phục hồi ảnh cũ"), T::fix, test(E::restore), reset(R::restore), panel<RestorePanel>()},
        {"history", TITLE("Lịch sử & bản chụp nhanh"), T::info,
         [](const EditorModel& e) { return e.source() && !e.snapshots().isEmpty(); },
         [](EditorModel& e) { e.jumpHistory(0); }, panel<HistoryPanel>()},
        {"meta", TITLE("Thông tin ảnh (IPTC)"), T::info,
         [](const EditorModel& e) { return e.source() && !e.book().meta(e.photoPath()).isEmpty(); },
         [](EditorModel& e) { e.setMeta(PhotoMeta{}); },
         [](const PanelContext& c) -> QWidget* { return new MetaPanel(c.editor); }},
    };
}

#undef TITLE

}  // namespace

// The static local is built on the first call and is const from then on, which keeps the row
// addresses given out by sectionsOf() valid until the program ends.
const std::vector<InspectorSection>& inspectorSections() {
    static const std::vector<InspectorSection> table = build();
    return table;
}

// Returns pointers into the shared table, not copies, so the caller must not delete them. A tab
// without rows gives an empty vector.
std::vector<const InspectorSection*> sectionsOf(InspectorTab tab) {
    std::vector<const InspectorSection*> out;
    // Table order within a tab, whatever order the rows were added in.
    for (const InspectorSection& s : inspectorSections())
        if (s.tab == tab) out.push_back(&s);
    return out;
}

// Gives the same answer as the edited tests of the history and meta rows joined by "or", so a
// change to either test has to be repeated here. With no photo open it returns before the book is
// asked about a path.
bool infoEdited(const EditorModel& editor) {
    if (!editor.source()) return false;
    return !editor.snapshots().isEmpty() || !editor.book().meta(editor.photoPath()).isEmpty();
}

}  // namespace qf::ui
