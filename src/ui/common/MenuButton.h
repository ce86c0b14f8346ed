#pragma once
// A tool button that opens its menu on a press, as the toolbar and the
// filter bar use them.
class QMenu;
class QToolButton;

namespace qf::ui {

// Gives `button` its menu, opened on a press. While a menu is open it holds
// the pointer, so the button never hears the pointer leave it and would stay
// drawn as hovered after the menu closes (until the pointer crossed it
// again); here it forgets the hover when its menu closes away from it.
void setPopupMenu(QToolButton* button, QMenu* menu);

}  // namespace qf::ui
