#pragma once
// The icon presentation of the folder browser: every sub-folder and photo of
// the current folder as a cell of a wrapping grid, the cell size set by a
// slider kept in "browser.iconSize". A click selects; a double click walks
// into a folder or opens a photo. Thumbnails are asked for only for cells in
// view. Main thread only.
#include <QWidget>

#include "ui/browser/BrowserMenu.h"

class QSlider;

namespace qf::ui {

class BrowserListView;
class BrowserRows;
class ThumbnailFeed;

class IconBrowser : public QWidget {
    Q_OBJECT
public:
    IconBrowser(FolderBrowserModel& browser, ThumbnailFeed& feed, BrowserActions actions, QWidget* parent = nullptr);

    static constexpr double defaultSize = 84;
    BrowserListView* grid() const { return grid_; }
    QSlider* sizeSlider() const { return slider_; }
    double side() const { return side_; }
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGrid();

    FolderBrowserModel& b_;
    ThumbnailFeed& feed_;
    BrowserActions actions_;
    BrowserRows* rows_;
    BrowserListView* grid_;
    QSlider* slider_;
    double side_;
    QString rowsFolder_;  // the folder the cells were listed from
    bool dirty_ = true;
};

}  // namespace qf::ui
