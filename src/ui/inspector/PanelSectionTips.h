#pragma once
// The header help of each inspector section, by section id (exact match).
// Built once on first use, translated then. Private to PanelSection.
#include <QHash>
#include <QString>

namespace qf::ui::PanelSectionTips {

const QHash<QString, QString>& all();

}  // namespace qf::ui::PanelSectionTips
