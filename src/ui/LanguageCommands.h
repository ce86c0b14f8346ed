#pragma once
class QMenu;
class QWidget;

namespace qf::ui {

// Adds the "Ngôn ngữ / Language" submenu: one item per language, the chosen one
// checked. Picking another language stores it and offers a restart.
void installLanguageCommands(QMenu* menu, QWidget* window);

}  // namespace qf::ui
