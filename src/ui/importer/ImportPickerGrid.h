#pragma once
// The import dialog's photo picker: the tool row (mark all, none, only the
// new ones, the count, the thumbnail size) above a wrapping grid of every
// photo found on the source. One list model and one painting delegate, no
// widget per photo; thumbnails come from the feed for the cells in view only.
// A click on a cell toggles its mark. The grid holds no state: marks, new
// photos and the scan flag are the session's; the size is "import.thumbSize".
// Main thread only.
#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QWidget>

#include <utility>

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

namespace qf {
class ImportSession;
class Settings;
}  // namespace qf

namespace qf::ui {

class ThumbnailFeed;

// The photos of the session as rows.
class ImportThumbModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, OnRole, NewRole };
    explicit ImportThumbModel(ImportSession& session, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    int rowOf(const QString& path) const { return rows_.value(path, -1); }

private:
    void itemsChanged();
    ImportSession& session_;
    QStringList paths_;
    QHash<QString, int> rows_;
};

class ImportGridView : public QListView {
    Q_OBJECT
public:
    ImportGridView(ImportThumbModel& model, ThumbnailFeed& feed, QWidget* parent = nullptr);
    // Nominal cell width; columns are this to 1.3 × this wide.
    void setThumbWidth(double width);
    double thumbWidth() const { return thumb_; }
    QSize cellSize() const { return cell_; }
    int columns() const { return columns_; }
    // Rows whose cells are in the viewport.
    std::pair<int, int> rowsInView() const;
    // As tall as the grid is laid out to be where the screen has room; on a
    // small screen it gives way (down to its scroll bar's own least height)
    // before the sheet around it scrolls.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void tellInView();

    ImportThumbModel& model_;
    ThumbnailFeed& feed_;
    double thumb_ = 96;
    QSize cell_;
    int columns_ = 1;
};

class ImportPickerGrid : public QWidget {
    Q_OBJECT
public:
    ImportPickerGrid(ImportSession& session, ThumbnailFeed& feed, Settings& store, QWidget* parent = nullptr);

    ImportGridView* view() const { return view_; }
    ImportThumbModel* model() const { return model_; }
    QPushButton* allButton() const { return all_; }
    QPushButton* noneButton() const { return none_; }
    QPushButton* freshButton() const { return fresh_; }
    QLabel* countLabel() const { return count_; }
    QSlider* sizeSlider() const { return slider_; }
    QProgressBar* busyIndicator() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ImportSession& session_;
    Settings& store_;
    ImportThumbModel* model_;
    ImportGridView* view_;
    QPushButton *all_, *none_, *fresh_;
    QLabel* count_;
    QSlider* slider_;
    QProgressBar* busy_;
};

}  // namespace qf::ui
