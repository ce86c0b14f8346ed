#pragma once
// The gallery presentation of the folder browser: a row of the current
// folder's sub-folders, one photo as large as the pane allows with its name,
// and a filmstrip of every photo of the folder. The large photo is the
// selection when it is a photo of this folder, else the first photo. A click
// on a folder walks into it; a click in the strip selects, a double click
// opens. Main thread only.
#include <QWidget>

#include <optional>

#include "ui/browser/BrowserMenu.h"

class QLabel;

namespace qf::ui {

class BrowserListView;
class BrowserRows;
class EntryPicture;
class ThumbnailFeed;

class GalleryBrowser : public QWidget {
    Q_OBJECT
public:
    GalleryBrowser(FolderBrowserModel& browser, ThumbnailFeed& feed, BrowserActions actions, QWidget* parent = nullptr);

    BrowserListView* folders() const { return folders_; }
    BrowserListView* strip() const { return strip_; }
    EntryPicture* picture() const { return picture_; }
    QLabel* nameText() const { return name_; }
    QLabel* emptyText() const { return empty_; }
    // The photo shown large, if any.
    std::optional<QString> current() const { return current_; }
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tellInView();

    FolderBrowserModel& b_;
    ThumbnailFeed& feed_;
    BrowserActions actions_;
    BrowserRows* dirs_;
    BrowserRows* photos_;
    BrowserListView* folders_;
    EntryPicture* picture_;
    QLabel* name_;
    BrowserListView* strip_;
    QLabel* empty_;
    std::optional<QString> current_;
    QString rowsFolder_;  // the folder the strip was listed from
    bool dirty_ = true;
    bool shown_ = false;
};

}  // namespace qf::ui
