#pragma once
// The inspector's sections, one row each, in the order of their tabs: the
// id (names the "panel.<id>" setting and the help), the untranslated title,
// the tab, the edited test, the reset and the factory of the section's
// content. A panel joins the inspector by adding its one row to this table.
#include <functional>
#include <vector>

#include "ui/inspector/InspectorTab.h"
#include "ui/panels/EditorPanel.h"

class QWidget;

namespace qf::ui {

struct InspectorSection {
    const char* id;
    const char* title;
    InspectorTab tab;
    std::function<bool(const EditorModel&)> isEdited;
    std::function<void(EditorModel&)> reset;  // empty: the reset button never enables
    std::function<QWidget*(const PanelContext&)> content;
};

const std::vector<InspectorSection>& inspectorSections();
// The rows of one tab, in table order.
std::vector<const InspectorSection*> sectionsOf(InspectorTab tab);
// A photo is open and has snapshots, or a metadata record that is not empty.
bool infoEdited(const EditorModel& editor);

}  // namespace qf::ui
