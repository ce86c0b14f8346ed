#pragma once
class QAction;
class QMenu;

namespace qf {
class AppUpdater;
}

namespace qf::ui {

// Adds "Kiểm tra bản cập nhật…" to the menu (the window puts it right after
// the About item). It is disabled exactly while updates are available and no
// check can start; without updates it stays enabled so the explanation can be
// shown. Returns the action.
QAction* installUpdateCommands(QMenu* menu, AppUpdater& updater);

}  // namespace qf::ui
