#pragma once
// The inspector's five tabs, in the order the strip shows them. Stored by
// raw value under "inspector.tab"; an unknown text is no tab.
#include <QString>

#include <array>
#include <optional>
#include <set>

namespace qf::ui {

enum class InspectorTab { basic, portrait, ai, fix, info };
inline constexpr std::array<InspectorTab, 5> allInspectorTabs{InspectorTab::basic, InspectorTab::portrait,
                                                              InspectorTab::ai, InspectorTab::fix, InspectorTab::info};
using InspectorTabSet = std::set<InspectorTab>;

QString rawValue(InspectorTab tab);
std::optional<InspectorTab> inspectorTabFromRaw(const QString& raw);
QString label(InspectorTab tab);
QString tip(InspectorTab tab);
QString symbol(InspectorTab tab);

// The persisted choice: the stored tab, `basic` for none or an unknown text.
InspectorTab storedInspectorTab();
void storeInspectorTab(InspectorTab tab);

}  // namespace qf::ui
