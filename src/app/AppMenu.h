#pragma once
// The application menu "Quillframe": the update check first (where other
// desktops keep About), then the language submenu, then quit. The shared
// updater is made here, so only the windowed application ever makes it; its
// alerts go through the window's prompts until this menu goes away.
class QMenu;
class QMenuBar;
class QWidget;

namespace qf {
class WorkspacePrompts;
}

namespace qf::app {

// Adds the menu to the bar and returns it. `prompts` must outlive the menu.
QMenu* installAppMenu(QMenuBar* bar, QWidget* window, WorkspacePrompts& prompts);

}  // namespace qf::app
