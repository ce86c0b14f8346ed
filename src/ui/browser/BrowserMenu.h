#pragma once
// The context menu of one folder-browser entry: open it into a tab, browse
// from it (folders only), show it in the file manager.
#include <QString>

#include <functional>

#include "model/browser/FolderBrowserModel.h"

class QMenu;
class QWidget;

namespace qf::ui {

// What the browser's presentations do with an entry, handed down by the pane.
struct BrowserActions {
    std::function<void(const QString&)> open;    // the photo or folder into a tab
    std::function<void(const QString&)> reveal;  // selected in the file manager
};

QMenu* makeBrowserMenu(const FolderBrowserModel::Entry& entry, FolderBrowserModel& browser,
                       const BrowserActions& actions, QWidget* parent);

}  // namespace qf::ui
