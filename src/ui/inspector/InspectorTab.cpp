/*
 * Maps each inspector tab to its stored text, label, help and symbol name, and keeps the chosen
 * tab in the shared settings. Storing writes the tab's raw text; reading searches the tabs for the
 * one with that raw text. Labels and help pass through qfTr on each call, while raw texts and
 * symbol names are fixed strings.
 */
#include "ui/inspector/InspectorTab.h"

#include "core/Localization.h"
#include "core/Settings.h"

namespace qf::ui {

namespace {
// InspectorView compares changed setting keys with its own copy of this text, so the two must stay
// equal or it stops following outside changes.
const QString kTabKey = QStringLiteral("inspector.tab");
}

// These texts are what the settings hold: renaming one makes a choice stored earlier unknown, and
// it then reads back as basic. The empty return is reached only by a value outside the enum.
QString rawValue(InspectorTab tab) {
    switch (tab) {
        case InspectorTab::basic: return QStringLiteral("basic");
        case InspectorTab::portrait: return QStringLiteral("portrait");
        case InspectorTab::ai: return QStringLiteral("ai");
        case InspectorTab::fix: return QStringLiteral("fix");
        case InspectorTab::info: return QStringLiteral("info");
    }
    return {};
}

// Searches with rawValue instead of a second table, so both directions agree. The match is exact
// and case-sensitive: "fix" gives InspectorTab::fix, "Fix" gives nullopt. A new tab is found only
// once it is in allInspectorTabs too.
std::optional<InspectorTab> inspectorTabFromRaw(const QString& raw) {
    for (InspectorTab t : allInspectorTabs)
        if (rawValue(t) == raw) return t;
    return std::nullopt;
}

QString label(InspectorTab tab) {
    switch (tab) {
        case InspectorTab::basic: return qfTr("Cơ bản");
        case InspectorTab::portrait: return qfTr("Chân dung");
        case InspectorTab::ai: return qfTr("AI");
        case InspectorTab::fix: return qfTr("Sửa ảnh");
        case InspectorTab::info: return qfTr("Thông tin");
    }
    return {};
}

QString tip(InspectorTab tab) {
    switch (tab) {
        case InspectorTab::basic: return qfTr("Ánh sáng, màu, đường cong, chi tiết, ống kính, hiệu ứng");
        case InspectorTab::portrait: return qfTr("Da, mắt, răng, tóc, quần áo, dáng người");
        case InspectorTab::ai:
            return qfTr("Trợ lý AI, phân tích, phong cách, preset, chỉnh theo vùng, tách nền");
        case InspectorTab::fix:
            return qfTr("Cắt và nắn thẳng, xóa vết và vật thừa, lớp chỉnh cục bộ, phục hồi ảnh cũ");
        case InspectorTab::info: return qfTr("Lịch sử chỉnh sửa, bản chụp nhanh, thông tin ảnh (IPTC)");
    }
    return {};
}

QString symbol(InspectorTab tab) {
    switch (tab) {
        case InspectorTab::basic: return QStringLiteral("slider.horizontal.3");
        case InspectorTab::portrait: return QStringLiteral("person.crop.circle");
        case InspectorTab::ai: return QStringLiteral("sparkles");
        case InspectorTab::fix: return QStringLiteral("bandage");
        case InspectorTab::info: return QStringLiteral("info.circle");
    }
    return {};
}

InspectorTab storedInspectorTab() {
    return inspectorTabFromRaw(Settings::shared().stringValue(kTabKey)).value_or(InspectorTab::basic);
}

void storeInspectorTab(InspectorTab tab) { Settings::shared().setString(kTabKey, rawValue(tab)); }

}  // namespace qf::ui
