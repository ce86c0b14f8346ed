#pragma once
// The small texts the editing panels share: a group heading inside a panel
// and a secondary note that wraps onto as many lines as it needs.
#include <QString>

class QLabel;
class QWidget;

namespace qf::ui {

// Size 10, semibold, secondary colour, 4 points of space above.
QLabel* groupHeading(const QString& text, QWidget* parent);
// Size 10, secondary colour, plain text, wrapping.
QLabel* panelNote(const QString& text, QWidget* parent);

}  // namespace qf::ui
