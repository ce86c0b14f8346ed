#pragma once
// The list view the grid and the filmstrip share: one LibraryListModel, one
// ThumbCellDelegate, no selection model of its own (the library keeps the
// selection), no focus (the application's keys mark and step photos).
// Clicks go to LibraryModel::click with Ctrl as the command key: the grid
// selects (a double-click without Ctrl or Shift opens the photo and leaves
// the grid), the filmstrip opens. After every scroll, resize or reset it tells
// the thumbnail feed which photos are in view, and a spinner tick repaints
// while thumbnails are on their way.
#include <QListView>
#include <QPointer>

class QTimer;
class QVariantAnimation;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class LibraryListModel;
class ThumbCellDelegate;
class ThumbnailFeed;

class PhotoListView : public QListView {
    Q_OBJECT
public:
    enum class Kind { grid, filmstrip };

    PhotoListView(Kind kind, LibraryListModel& model, ThumbnailFeed& feed, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    LibraryListModel& listModel() const { return model_; }
    ThumbCellDelegate* cellDelegate() const { return delegate_; }
    // The photos whose cells intersect the viewport, in list order.
    QStringList pathsInView() const;
    // Scrolls so the photo's cell is centred; nothing when it is not shown.
    void centreOn(const QString& path, bool animated);
    // Blank margins around the cells (padding, centring).
    void setMargins(const QMargins& margins) {
        if (viewportMargins() != margins) setViewportMargins(margins);
    }
    QMargins margins() const { return viewportMargins(); }
    // The context menu the cell at `pos` (viewport coordinates) would open, or null.
    QMenu* menuAt(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void click(const QModelIndex& index, Qt::KeyboardModifiers modifiers, bool second);
    void scheduleInView();
    void tellInView();

    const Kind kind_;
    LibraryListModel& model_;
    ThumbnailFeed& feed_;
    ThumbCellDelegate* delegate_;
    QTimer* inViewTimer_;
    QTimer* spinTimer_;
    int phase_ = 0;
    QPointer<QVariantAnimation> scroll_;
};

}  // namespace qf::ui
