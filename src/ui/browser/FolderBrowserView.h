#pragma once
// The folder browser pane, the first column of a tab's window: a header with
// back, forward, up, the places menu, refresh, the mode picker and the
// current path ("~" for the home folder); the browser area in one of four
// presentations (list, columns, icons, gallery); and a footer with the
// current folder's photo count and the button that opens it into a tab.
//
// Every tab's pane shows the one shared FolderBrowserModel; the pane keeps no
// state of its own. Opening goes through the workspace manager, showing in
// the file manager through the tab library's export panels. Main thread only.
#include <QWidget>

#include "ui/browser/BrowserMenu.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qf {
class LibraryModel;
class WorkspaceManager;
}  // namespace qf

namespace qf::ui {

class ColumnBrowser;
class GalleryBrowser;
class IconBrowser;
class ListBrowser;
class SegmentedPicker;
class ThumbnailFeed;

class FolderBrowserView : public QWidget {
    Q_OBJECT
public:
    FolderBrowserView(FolderBrowserModel& browser, WorkspaceManager& manager, LibraryModel& library,
                      QWidget* parent = nullptr);

    FolderBrowserModel& model() const { return b_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* placesButton() const { return places_; }
    QToolButton* refreshButton() const { return refresh_; }
    SegmentedPicker* modePicker() const { return modes_; }
    QLabel* pathText() const { return path_; }
    QWidget* spinner() const { return spinner_; }
    QLabel* countText() const { return count_; }
    QPushButton* openButton() const { return open_; }
    ListBrowser* listBrowser() const { return list_; }
    ColumnBrowser* columnBrowser() const { return columns_; }
    IconBrowser* iconBrowser() const { return icons_; }
    GalleryBrowser* galleryBrowser() const { return gallery_; }
    // The presentation of the current mode.
    QWidget* currentBrowser() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillPlaces();
    void refreshHeader();
    void refreshFooter();

    FolderBrowserModel& b_;
    WorkspaceManager& manager_;
    LibraryModel& library_;
    ThumbnailFeed* feed_;
    QToolButton *back_, *forward_, *up_, *places_, *refresh_;
    SegmentedPicker* modes_;
    QLabel* path_;
    QStackedWidget* area_;
    ListBrowser* list_;
    ColumnBrowser* columns_;
    IconBrowser* icons_;
    GalleryBrowser* gallery_;
    QWidget* spinner_;
    QLabel* count_;
    QPushButton* open_;
};

}  // namespace qf::ui
