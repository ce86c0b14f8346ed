/*
 * Shows the photos of a list model as a wrapping grid or a one-line filmstrip and turns mouse
 * input into library calls. Qt's own selection is off; the library holds the selection. Scrolling,
 * resizing, showing and most model changes go through scheduleInView(), which lets tellInView()
 * report the visible paths to the thumbnail feed once the event loop is reached. A second timer
 * animates the loading spinner while the feed has work pending.
 */
#include "ui/library/PhotoListView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include "model/library/LibraryModel.h"
#include "ui/common/ListViewRows.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/ThumbCellDelegate.h"
#include "ui/library/ThumbCellMenu.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

PhotoListView::PhotoListView(Kind kind, LibraryListModel& model, ThumbnailFeed& feed, QWidget* parent)
    : QListView(parent), kind_(kind), model_(model), feed_(feed) {
    delegate_ = new ThumbCellDelegate(model.library(), feed, this);
    setItemDelegate(delegate_);
    setModel(&model);
    setViewMode(QListView::ListMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    // This choice also decides the scroll direction: the grid wraps and scrolls vertically, the
    // filmstrip stays on one line and scrolls sideways. centreOn() relies on it to pick the bar.
    setWrapping(kind == Kind::grid);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (kind == Kind::grid) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A bar that is always present keeps the width for wrapping constant, so cells do not jump
        // when the content grows past one screen.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    inViewTimer_ = new QTimer(this);
    inViewTimer_->setSingleShot(true);
    // A zero single-shot timer fires once the pending events are handled, so a burst of scroll
    // steps leads to one report to the feed.
    inViewTimer_->setInterval(0);
    connect(inViewTimer_, &QTimer::timeout, this, &PhotoListView::tellInView);
    spinTimer_ = new QTimer(this);
    spinTimer_->setInterval(90);
    connect(spinTimer_, &QTimer::timeout, this, [this] {
        // The timer stops itself when nothing is loading or the view is hidden. scheduleInView()
        // and the dataChanged slot start it again.
        if (feed_.pendingCount() == 0 || !isVisible()) {
            spinTimer_->stop();
            return;
        }
        // Twelve phases of 90 ms make one turn in about 1.1 seconds; after phase 11 comes 0.
        delegate_->setSpinnerPhase(phase_ = (phase_ + 1) % 12);
        viewport()->update();
    });
    connect(&feed_, &ThumbnailFeed::arrived, this, [this](const QString& path) {
        const int row = model_.rowOf(path);
        if (row >= 0) update(model_.index(row));
    });
    // Rows that arrive or move after the view is shown (a folder's first
    // listing comes in pieces) ask for their thumbnails like a scroll does.
    connect(&model_, &QAbstractItemModel::modelReset, this, &PhotoListView::scheduleInView);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &PhotoListView::scheduleInView);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &PhotoListView::scheduleInView);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, &PhotoListView::scheduleInView);
    connect(&model_, &QAbstractItemModel::dataChanged, this, [this] {
        // A changed version asks for a new load while painting.
        if (!spinTimer_->isActive()) spinTimer_->start();
    });
}

// Only a plain double click in the grid opens the photo. Qt delivers the first press as a normal
// click beforehand, so a double click with Ctrl or Shift, or in the filmstrip, reaches the library
// as two clicks.
void PhotoListView::click(const QModelIndex& index, Qt::KeyboardModifiers modifiers, bool second) {
    const QString path = index.data(LibraryListModel::PathRole).toString();
    if (path.isEmpty()) return;
    LibraryModel& library = model_.library();
    const bool command = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (kind_ == Kind::grid && second && !command && !shift) {
        library.show(path);
        library.setShowGrid(false);
        return;
    }
    library.click(path, command, shift, kind_ == Kind::filmstrip);
}

void PhotoListView::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, so Qt's own press handling, such as setting a current index or
    // starting a drag, stays out of the way.
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) click(index, event->modifiers(), false);
}

void PhotoListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) click(index, event->modifiers(), true);
}

// No rubber band, no drag: the view only clicks.
void PhotoListView::mouseReleaseEvent(QMouseEvent*) {}
void PhotoListView::mouseMoveEvent(QMouseEvent*) {}

QMenu* PhotoListView::menuAt(const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    // Between or below the cells there is no photo to act on, so the caller must expect null.
    if (!index.isValid()) return nullptr;
    return makeThumbCellMenu(model_.library(), index.data(LibraryListModel::PathRole).toString(), this);
}

void PhotoListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = menuAt(viewport()->mapFrom(this, event->pos()));
    if (!menu) return;
    // popup() returns at once, so the menu cannot be deleted here; it goes when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PhotoListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    scheduleInView();
}

void PhotoListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    scheduleInView();
}

void PhotoListView::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    scheduleInView();
}

void PhotoListView::scheduleInView() {
    // A running timer is left alone. Restarting the spinner's timer on each scroll step would push
    // its next tick back and freeze the animation during a steady scroll.
    if (!inViewTimer_->isActive()) inViewTimer_->start();
    if (!spinTimer_->isActive()) spinTimer_->start();
}

void PhotoListView::tellInView() {
    // The list lays its items out late; rectangles asked before that are empty
    // and the cells in view would wait for a resize to ask for thumbnails.
    executeDelayedItemsLayout();
    const QStringList paths = pathsInView();
    // The feed gets the complete set of visible paths each time, not the difference from the last
    // report.
    feed_.setInView(QSet<QString>(paths.begin(), paths.end()));
}

QStringList PhotoListView::pathsInView() const {
    QStringList out;
    for (int row : rowsInView(*this)) out << model_.item(row).path;
    return out;
}

// Scrolls so that the photo's cell sits in the middle of the view, or as near as the ends of the
// list allow. A path that is not shown is ignored.
void PhotoListView::centreOn(const QString& path, bool animated) {
    const int row = model_.rowOf(path);
    if (row < 0) return;
    executeDelayedItemsLayout();
    // An earlier animation still running would go on moving the bar towards its old target.
    if (scroll_) scroll_->stop();
    const QRect r = visualRect(model_.index(row));
    QScrollBar* bar = isWrapping() ? verticalScrollBar() : horizontalScrollBar();
    // visualRect() is relative to the viewport, so this is the distance still to scroll. With the
    // bar at 1000, a viewport 600 high and a cell centred at 900, delta is 900 - 300 = 600 and the
    // target 1600.
    const int delta = isWrapping() ? r.center().y() - viewport()->height() / 2 : r.center().x() - viewport()->width() / 2;
    // Cells near either end cannot be centred; a target of 1600 with a maximum of 1400 becomes
    // 1400.
    const int target = std::clamp(bar->value() + delta, bar->minimum(), bar->maximum());
    if (!animated) {
        bar->setValue(target);
        return;
    }
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(bar->value());
    anim->setEndValue(target);
    anim->setDuration(200);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // The bar itself is moved at each step, so scrollContentsBy() runs and thumbnails are
    // requested along the way.
    connect(anim, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& v) { bar->setValue(v.toInt()); });
    scroll_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace qf::ui
