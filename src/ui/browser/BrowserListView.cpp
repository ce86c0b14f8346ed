/*
 * Turns mouse, menu and tooltip events into callbacks that carry a row, and reports when the
 * visible rows may have changed. A press first updates the shared FirstClick, then goes to onPress
 * and, if that declines, to onClick; a double click takes its row from FirstClick rather than from
 * the pointer. Scrolling, resizing, showing and model resets all start one timer, whose timeout
 * emits inViewChanged.
 */
#include "ui/browser/BrowserListView.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include "ui/common/ListViewRows.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

BrowserListView::BrowserListView(BrowserRows& rows, std::shared_ptr<FirstClick> first, QWidget* parent)
    : QListView(parent), rows_(rows), first_(first ? std::move(first) : std::make_shared<FirstClick>()) {
    // Set the model before connecting below: slots run in connection order, so the view handles a
    // reset itself before the scroll position is put back.
    setModel(&rows);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);

    inViewTimer_ = new QTimer(this);
    inViewTimer_->setSingleShot(true);
    inViewTimer_->setInterval(0);
    connect(inViewTimer_, &QTimer::timeout, this, &BrowserListView::inViewChanged);
    // A reset (a listing that arrived, a folder unfolded) keeps the place the
    // person scrolled to.
    connect(&rows_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        keptScroll_ = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    });
    connect(&rows_, &QAbstractItemModel::modelReset, this, [this] {
        // The scroll bars clamp to their current range, so the new rows must be laid out first. If
        // the list got shorter, the position ends at the new maximum: 900 becomes 300 when that is
        // the limit.
        executeDelayedItemsLayout();
        horizontalScrollBar()->setValue(keptScroll_.x());
        verticalScrollBar()->setValue(keptScroll_.y());
        scheduleInView();
    });
}

void BrowserListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QStyleHints* hints = QGuiApplication::styleHints();
    // Both tests compare with the previous press in whichever view shares the record. With limits
    // of 400 ms and 10 points, a press 300 ms later and moved by (6, 3) is a second one; moved by
    // (6, 5), a distance of 11, it starts anew.
    const bool second = first_->time && event->timestamp() - *first_->time <= quint64(hints->mouseDoubleClickInterval()) &&
                        (event->globalPosition() - first_->globalPos).manhattanLength() <= hints->startDragDistance();
    first_->time = event->timestamp();
    first_->globalPos = event->globalPosition();
    if (second) return;  // the double click that follows acts on the first press's entry
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        // Forgetting the row keeps a double click on blank space from opening an earlier entry.
        first_->row.reset();
        return;
    }
    // The row is copied and recorded before the callbacks run, because they may rebuild the rows.
    const Row row = rows_.at(index.row());
    first_->row = row;
    if (onPress && onPress(row, visualRect(index), event->position().toPoint())) {
        first_->row.reset();  // a chevron: a quick second click toggles again, it opens nothing
        return;
    }
    if (onClick) onClick(row);
}

void BrowserListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!first_->row) return;
    const Row row = *first_->row;
    first_->row.reset();
    // Without a stored time, a quick third press counts as a fresh first click.
    first_->time.reset();
    if (onDoubleClick) onDoubleClick(row);
}

// No rubber band, no drag: the view only clicks.
void BrowserListView::mouseReleaseEvent(QMouseEvent*) {}
void BrowserListView::mouseMoveEvent(QMouseEvent*) {}

QMenu* BrowserListView::menuAt(const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !menuFor) return nullptr;
    return menuFor(rows_.at(index.row()), this);
}

void BrowserListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = menuAt(viewport()->mapFrom(this, event->pos()));
    if (!menu) return;
    // popup() returns at once, so the menu deletes itself on closing; menuFor must therefore build
    // a new one for each call.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool BrowserListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && tipFor) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString tip = index.isValid() ? tipFor(rows_.at(index.row()), visualRect(index), help->pos()) : QString();
        if (!tip.isEmpty()) {
            // The tooltip hides once the pointer leaves the given rectangle, so a neighbouring row
            // gets its own text.
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
            return true;
        }
    }
    return QListView::viewportEvent(event);
}

void BrowserListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    scheduleInView();
}

void BrowserListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    scheduleInView();
}

void BrowserListView::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    scheduleInView();
}

void BrowserListView::scheduleInView() {
    // Several changes before the event loop runs again share one pending timeout, and listeners
    // see the finished layout.
    if (!inViewTimer_->isActive()) inViewTimer_->start();
}

void BrowserListView::followThumbnails(ThumbnailFeed& feed) {
    connect(&feed, &ThumbnailFeed::arrived, this, [this](const QString& path) {
        // A photo that is not listed here gives a negative row and is ignored.
        const int row = rows_.rowOf(path);
        if (row >= 0) update(rows_.index(row));
    });
}

// The qualified name reaches the free function, which this member would otherwise hide.
QList<int> BrowserListView::rowsInView() const { return qf::ui::rowsInView(*this); }

void BrowserListView::centreOn(const QString& url) {
    const int row = rows_.rowOf(url);
    if (row < 0) return;
    // scrollTo needs current item positions, which a pending layout would leave stale.
    executeDelayedItemsLayout();
    scrollTo(rows_.index(row), QAbstractItemView::PositionAtCenter);
}

}  // namespace qf::ui
