#pragma once
// The list presentation of the folder browser: the folders below the root as
// a flat list of indented rows (listRows() of the shared model), each with
// its chevron and photo count. A click walks into a folder and unfolds it, a
// double click opens it into a tab, a click on the chevron folds or unfolds.
//
// Counts come from the folders' listings, asked for only by rows painted in
// view; when the view scrolls, queued reads of rows that left it are given
// up. A new revision keeps the scroll position. Main thread only.
#include <QWidget>

#include "ui/browser/BrowserMenu.h"

class QLabel;

namespace qf::ui {

class BrowserListView;
class BrowserRows;

class ListBrowser : public QWidget {
    Q_OBJECT
public:
    ListBrowser(FolderBrowserModel& browser, BrowserActions actions, QWidget* parent = nullptr);

    BrowserListView* list() const { return list_; }
    QLabel* emptyText() const { return empty_; }
    // Reads the rows from the model again (on each change it announces).
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void keepReadsInView();

    FolderBrowserModel& b_;
    BrowserActions actions_;
    BrowserRows* rows_;
    BrowserListView* list_;
    QLabel* empty_;
    QString rowsRoot_;  // the root the rows were listed from
    bool dirty_ = true;
};

}  // namespace qf::ui
