#pragma once
// The hover help of every adjustment slider, looked up by the slider's
// untranslated label, so the same label gets the same tip in every panel and
// in either interface language. Built once on first use, translated then.
#include <QHash>
#include <QString>

namespace qf::ui::SliderTips {

// Untranslated label → translated tip text.
const QHash<QString, QString>& all();
// The label's tooltip: its tip, a space, then the double-click hint (the
// hint alone for a label the table lacks). Exact match only.
QString tip(const QString& label);
// The track's tooltip: the same with the drag hint in place of the double-click one.
QString trackTip(const QString& label);

}  // namespace qf::ui::SliderTips
