#pragma once
// The row of thumbnails under the editor (104 points high, shown while the
// folder holds two or more photos): the same list model and cell as the grid,
// 104-point cells 2 points apart. A click opens the photo; Ctrl and Shift
// extend the selection. It centres the current photo when shown and follows
// each new current photo with a 0.2 s ease-out scroll.
#include <QWidget>

namespace qf::ui {

class LibraryListModel;
class PhotoListView;
class ThumbnailFeed;

class Filmstrip : public QWidget {
    Q_OBJECT
public:
    Filmstrip(LibraryListModel& list, ThumbnailFeed& feed, QWidget* parent = nullptr);
    PhotoListView* strip() const { return strip_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutCells();

    LibraryListModel& list_;
    PhotoListView* strip_;
};

}  // namespace qf::ui
