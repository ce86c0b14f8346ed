#include "ui/common/PopoverFrame.h"

#include <QEvent>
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
    keepWrappedHeight();
    adjustSize();
    placePopover(this, anchor, align_);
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
