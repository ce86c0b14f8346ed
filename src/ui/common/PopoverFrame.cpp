#include "ui/common/PopoverFrame.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

#include <algorithm>

#include "ui/common/Theme.h"

namespace qf::ui {

PopoverFrame::PopoverFrame(int width, QWidget* parent, PopoverAlign align)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), align_(align) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (width > 0) setFixedWidth(width);
}

void PopoverFrame::popUp(QWidget* anchor) {
    anchor_ = anchor;
    keepWrappedHeight();
    adjustSize();
    placePopover(this, anchor, align_);
    const QRect available = availableAround(anchor);
    if (tallest_ > height() && !available.isEmpty()) {
        const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QSize most(width(), std::min(tallest_, available.height()));
        move(popoverPosition(anchorRect, most, available, align_));
    }
    show();
}

int PopoverFrame::wrappedHeight() const {
    const int width = minimumWidth();
    if (width != maximumWidth() || !layout() || !layout()->hasHeightForWidth()) return -1;
    return layout()->totalHeightForWidth(width);
}

QSize PopoverFrame::sizeHint() const {
    const int height = wrappedHeight();
    return height < 0 ? QWidget::sizeHint() : QSize(minimumWidth(), height);
}

void PopoverFrame::keepWrappedHeight() {
    if (minimumWidth() != maximumWidth()) return;
    // A page without wrapped rows keeps no least height of a taller page before.
    const int wrapped = wrappedHeight();
    const int least = wrapped >= 0 ? wrapped : layout() ? layout()->totalMinimumSize().height() : 0;
    if (minimumHeight() != least) setMinimumHeight(least);
    const int wanted = sizeHint().height();
    if (isVisible() && height() != wanted) resize(width(), wanted);
}

bool PopoverFrame::event(QEvent* event) {
    const bool done = QWidget::event(event);
    // Rows that changed (a longer text, a row shown) have just been laid out.
    if (event->type() == QEvent::LayoutRequest) keepWrappedHeight();
    return done;
}

void PopoverFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isVisible() || !anchor_) return;
    // Once open, the panel keeps its top edge: what sits above the part that
    // changed (a choice of pages, a title) stays under the pointer, and the
    // panel grows and shrinks at its foot, opened above its control or below.
    // Only where its foot would leave the screen does it move up, no further
    // than the screen asks; one taller than the screen stays where it is.
    const QRect available = availableAround(anchor_);
    if (available.isEmpty()) return;
    const QRect anchorRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    QPoint at = popoverPosition(anchorRect, size(), available, align_);
    int top = y();
    if (height() <= available.height()) top = std::min(top, available.y() + available.height() - height());
    at.setY(std::max(available.y(), top));
    if (at != pos()) move(at);
}

void fitPopover(QWidget* inside) {
    QWidget* top = inside ? inside->window() : nullptr;
    if (!top || top->windowType() != Qt::Popup) return;
    for (QWidget* w = inside; w; w = w->parentWidget()) {
        if (QLayout* layout = w->layout()) layout->activate();
        if (w == top) break;
    }
    // A least height kept from a taller page would stop the panel shrinking.
    if (auto* frame = dynamic_cast<PopoverFrame*>(top)) frame->keepWrappedHeight();
    top->adjustSize();
}

void PopoverFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.16));
    p.setPen(theme::white(0.12));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qf::ui
