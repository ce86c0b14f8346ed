#include "ui/common/PopoverFrame.h"

#include <QLayout>
#include <QPainter>

#include "ui/common/Theme.h"

namespace qf::ui {

PopoverFrame::PopoverFrame(int width, QWidget* parent, PopoverAlign align)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), align_(align) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (width > 0) setFixedWidth(width);
}

void PopoverFrame::popUp(QWidget* anchor) {
    anchor_ = anchor;
    adjustSize();
    placePopover(this, anchor, align_);
    show();
}

void PopoverFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows that appear after opening (status lines, a longer list) must not
    // push the panel off the screen.
    if (isVisible() && anchor_) placePopover(this, anchor_, align_);
}

void fitPopover(QWidget* inside) {
    QWidget* top = inside ? inside->window() : nullptr;
    if (!top || top->windowType() != Qt::Popup) return;
    for (QWidget* w = inside; w; w = w->parentWidget()) {
        if (QLayout* layout = w->layout()) layout->activate();
        if (w == top) break;
    }
    top->adjustSize();
}

void PopoverFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.16));
    p.setPen(theme::white(0.12));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qf::ui
