#include "ui/common/PopoverFrame.h"

#include <QPainter>

#include "ui/common/Theme.h"

namespace qf::ui {

PopoverFrame::PopoverFrame(int width, QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (width > 0) setFixedWidth(width);
}

void PopoverFrame::popUp(QWidget* anchor) {
    adjustSize();
    move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - width() / 2, anchor->height())));
    show();
}

void PopoverFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.16));
    p.setPen(theme::white(0.12));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qf::ui
