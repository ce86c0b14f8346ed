#pragma once
// The list view every folder-browser presentation is made of (tree rows,
// column rows, icon cells, the gallery's strips): one BrowserRows model, one
// painting delegate, no selection model (the browser model keeps the
// selection), clicks reported as entries.
//
// A double click acts on the entry its first click hit: the first click may
// move the current folder, rebuild the rows or scroll the view, so what lies
// under the pointer at the second click is not what the person aimed at. The
// second press of a double click is therefore no click of its own.
// Views of one presentation share a FirstClick so this holds across columns.
//
// After every scroll, resize, reset or show it reports the rows in view
// (`inViewChanged`); a model reset keeps the scroll position.
#include <QListView>

#include <functional>
#include <memory>
#include <optional>

#include "ui/browser/BrowserRows.h"

class QMenu;

namespace qf::ui {

class ThumbnailFeed;

// The entry hit by the first click of a possible double click, and where and
// when that press came: the second press of a double click (close in time
// and place) keeps it.
struct FirstClick {
    std::optional<BrowserRows::Row> row;
    std::optional<quint64> time;
    QPointF globalPos;
};

class BrowserListView : public QListView {
    Q_OBJECT
public:
    using Row = BrowserRows::Row;
    BrowserListView(BrowserRows& rows, std::shared_ptr<FirstClick> first, QWidget* parent = nullptr);

    BrowserRows& rows() const { return rows_; }

    // Single click on a row (the first click of a double click too).
    std::function<void(const Row&)> onClick;
    // The second click of a double click, with the first click's row.
    std::function<void(const Row&)> onDoubleClick;
    // Asked first on a press: true when a part of the row took it (a chevron).
    std::function<bool(const Row&, const QRect& rowRect, const QPoint& pos)> onPress;
    // The context menu of a row; null: none.
    std::function<QMenu*(const Row&, QWidget* parent)> menuFor;
    // The tooltip at `pos` over a row; empty: the view's tooltip.
    std::function<QString(const Row&, const QRect& rowRect, const QPoint& pos)> tipFor;

    // Blank margins around the rows or cells.
    void setMargins(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }
    // Repaints the row of each photo whose thumbnail arrives.
    void followThumbnails(ThumbnailFeed& feed);
    // Rows whose cells intersect the viewport, in order.
    QList<int> rowsInView() const;
    // Scrolls so the entry's row is centred; nothing when it is not listed.
    void centreOn(const QString& url);
    // The context menu the row at `pos` (viewport coordinates) would open, or null.
    QMenu* menuAt(const QPoint& pos);

signals:
    void inViewChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleInView();

    BrowserRows& rows_;
    std::shared_ptr<FirstClick> first_;
    QTimer* inViewTimer_;
    QPoint keptScroll_;
};

}  // namespace qf::ui
