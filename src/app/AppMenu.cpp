/*
 * Builds the application menu and ties the shared updater's prompts to the menu's lifetime.
 */
#include "app/AppMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/Localization.h"
#include "model/update/AppUpdater.h"
#include "ui/LanguageCommands.h"
#include "ui/UpdateCommands.h"

namespace qf::app {

QMenu* installAppMenu(QMenuBar* bar, QWidget* window, WorkspacePrompts& prompts) {
    QMenu* menu = bar->addMenu(QStringLiteral("Quillframe"));
    AppUpdater& updater = AppUpdater::shared();
    updater.setPrompts(&prompts);
    // The updater lives for the whole process; the prompts only as long as the window.
    QObject::connect(menu, &QObject::destroyed, &updater, [&updater] { updater.setPrompts(nullptr); });
    ui::installUpdateCommands(menu, updater);
    ui::installLanguageCommands(menu, window);
    QAction* quit = menu->addAction(qfTr("Thoát Quillframe"));
    // Quitting closes the window instead of ending the event loop directly, so the window's close
    // event runs first and can still refuse, and the application stays open.
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, window, &QWidget::close);
    return menu;
}

}  // namespace qf::app
