/*
 * Builds the context menu of one entry. The handlers copy the URL and the actions, so the entry
 * may go away while the menu is open; the browser model is held by reference and has to outlive
 * the menu.
 */
#include "ui/browser/BrowserMenu.h"

#include <QMenu>

#include "core/Localization.h"

namespace qf::ui {

QMenu* makeBrowserMenu(const FolderBrowserModel::Entry& entry, FolderBrowserModel& browser,
                       const BrowserActions& actions, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QString url = entry.url;
    menu->addAction(entry.isDir ? qfTr("Mở thư mục vào Quillframe") : qfTr("Mở ảnh"), [actions, url] {
        if (actions.open) actions.open(url);
    });
    if (entry.isDir) menu->addAction(qfTr("Duyệt từ thư mục này"), [&browser, url] { browser.setRoot(url); });
    menu->addAction(qfTr("Hiện trong thư mục"), [actions, url] {
        if (actions.reveal) actions.reveal(url);
    });
    return menu;
}

}  // namespace qf::ui
