#pragma once
// Library mode of a tab: the library bar, the filter bar, the culling filter
// banner (while a culling filter is set), the person banner (while a person
// filter is set), the grid of thumbnail cells and the
// footer with the key hint and the cell-size slider ("grid.size", 100 to 280
// points). Columns are at least "grid.size" and at most 1.4 times it wide,
// centred; the image box is 0.72 × "grid.size" tall. Each time the grid is
// shown it centres the current photo.
//
// The sheets that hang on the library flags are presented here: the label
// names sheet while `showLabelNames`, the batch metadata sheet while
// `showMetaSheet`, the report of the last preset run while
// `showPresetReport` (a request without a run lapses). The preset review
// banner follows the person banner while the library holds a review.
#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QPushButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class FilterBar;
class LibraryBar;
class LibraryListModel;
class PhotoListView;
class ReviewBanner;
class ThumbnailFeed;

class GridView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* sizeKey = "grid.size";

    GridView(LibraryListModel& list, ThumbnailFeed& feed, QWidget* parent = nullptr);

    LibraryBar* libraryBar() const { return libraryBar_; }
    FilterBar* filterBar() const { return filterBar_; }
    QWidget* cullBanner() const { return cullBanner_; }
    QLabel* cullBannerText() const { return cullText_; }
    PhotoListView* grid() const { return grid_; }
    QWidget* footer() const { return footer_; }
    QSlider* sizeSlider() const { return slider_; }
    // Puts a further banner under the person search's, above the grid.
    void addBanner(QWidget* banner);
    // The open sheets, or null.
    QWidget* labelNamesSheet() const { return labelSheet_; }
    QWidget* metaSheet() const { return metaSheet_; }
    QWidget* reportSheet() const { return reportSheet_; }
    ReviewBanner* reviewBanner() const { return reviewBanner_; }

    // The grid size setting, clamped to its range.
    static double cellSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutCells();
    void refreshBanner();
    void presentSheets();

    LibraryListModel& list_;
    LibraryModel& library_;
    LibraryBar* libraryBar_;
    FilterBar* filterBar_;
    QWidget* cullBanner_;
    QLabel* cullText_;
    QWidget* banners_;
    PhotoListView* grid_;
    QWidget* footer_;
    QSlider* slider_;
    QPointer<QWidget> labelSheet_;
    QPointer<QWidget> metaSheet_;
    QPointer<QWidget> reportSheet_;
    ReviewBanner* reviewBanner_;
};

}  // namespace qf::ui
