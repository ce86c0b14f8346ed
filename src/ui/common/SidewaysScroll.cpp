/*
 * Hosts one bar in a scroll area whose height is fixed to what the bar needs. Construction, a
 * resize of the area and a size or layout change of the bar all lead to fitHeight, and both size
 * hints report the resulting height.
 */
#include "ui/common/SidewaysScroll.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace qf::ui {

SidewaysScroll::SidewaysScroll(QWidget* bar, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidget(bar);
    // A bar that changes its height (another line of controls) takes this one along.
    bar->installEventFilter(this);
    fitHeight();
}

bool SidewaysScroll::eventFilter(QObject* watched, QEvent* event) {
    const bool result = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitHeight();
    return result;
}

QSize SidewaysScroll::sizeHint() const {
    const QSize bar = widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
    return {bar.width(), height()};
}

// Zero width lets the window become narrower than the bar.
QSize SidewaysScroll::minimumSizeHint() const { return {0, height()}; }

void SidewaysScroll::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitHeight();
}

void SidewaysScroll::fitHeight() {
    const QWidget* bar = widget();
    const int needed = std::max(bar->minimumSizeHint().width(), bar->minimumWidth());
    const int barHeight = std::max(bar->minimumHeight(), bar->minimumSizeHint().height());
    // A bar needing 600 by 30 with a scroll bar 14 high gives 44 at width 500 and 30 at width 600.
    const int h = barHeight + (width() < needed ? horizontalScrollBar()->sizeHint().height() : 0);
    // A new height triggers resizeEvent, which comes back here; the comparison ends that loop.
    if (h != height()) setFixedHeight(h);
}

}  // namespace qf::ui
