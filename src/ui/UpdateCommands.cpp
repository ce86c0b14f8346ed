/*
 * Adds the update check to a menu and keeps its enabled state in step with the updater.
 */
#include "ui/UpdateCommands.h"

#include <QMenu>

#include "core/Localization.h"
#include "model/update/AppUpdater.h"

namespace qf::ui {

QAction* installUpdateCommands(QMenu* menu, AppUpdater& updater) {
    QAction* action = menu->addAction(qfTr("Kiểm tra bản cập nhật…"));
    auto refresh = [action, &updater] { action->setEnabled(!(updater.isAvailable() && !updater.canCheck())); };
    // The signal reports only later changes, so the first state is set by hand.
    refresh();
    QObject::connect(&updater, &AppUpdater::canCheckChanged, action, refresh);
    QObject::connect(action, &QAction::triggered, &updater, [&updater] { updater.checkNow(); });
    return action;
}

}  // namespace qf::ui
