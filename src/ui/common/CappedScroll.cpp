#include "ui/common/CappedScroll.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace qf::ui {

CappedScroll::CappedScroll(QWidget* content, int most, Ask ask, QWidget* parent)
    : QScrollArea(parent), most_(most), ask_(ask) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // A bar only where the content is taller than the room: one always shown
    // would stand there with its handle filling the track. Its width is kept
    // free all the same (sizeHint), so nothing moves when it comes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMaximumHeight(most);
    setWidget(content);
    // Content that grows or shrinks (a keyword list that wraps to another line) asks again.
    content->installEventFilter(this);
}

QSize CappedScroll::sizeHint() const {
    const QWidget* content = widget();
    const QSize wanted = content->sizeHint();
    const int frame = 2 * frameWidth();
    // Wrapped text is as tall as the width it has once laid out.
    const int inner = isVisible() ? viewport()->width() : wanted.width();
    const int tall = ask_ == Ask::most ? most_
                     : content->hasHeightForWidth() ? content->heightForWidth(inner)
                                                    : wanted.height();
    return {wanted.width() + verticalScrollBar()->sizeHint().width() + frame, std::min(most_, tall + frame)};
}

bool CappedScroll::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace qf::ui
