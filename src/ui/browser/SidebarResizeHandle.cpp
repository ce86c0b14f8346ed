/*
 * Turns a horizontal drag with the left button into a pane width. The press records the pointer's
 * x, the first move of at least one point reads the starting width, and moves from then on send a
 * clamped width to setWidth_ until the release clears start_.
 */
#include "ui/browser/SidebarResizeHandle.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/Localization.h"
#include "ui/common/Theme.h"

namespace qf::ui {

SidebarResizeHandle::SidebarResizeHandle(std::function<double()> width, std::function<void(double)> setWidth,
                                         QWidget* parent)
    : QWidget(parent), width_(std::move(width)), setWidth_(std::move(setWidth)) {
    setFixedWidth(7);
    setCursor(Qt::SizeHorCursor);
    setToolTip(qfTr("Kéo để nới rộng hoặc thu hẹp khung thư mục"));
}

void SidebarResizeHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The pane's grey on the left, the content's on the right, the rule between.
    p.fillRect(QRect(0, 0, 3, height()), theme::grey(0.13));
    p.fillRect(QRect(4, 0, 3, height()), theme::grey(0.11));
    p.fillRect(QRect(3, 0, 1, height()), Qt::black);
}

void SidebarResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressX_ = event->globalPosition().x();
}

void SidebarResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Global coordinates, because the handle itself moves as the pane changes width.
    const double dx = event->globalPosition().x() - pressX_;
    if (!start_) {
        if (std::abs(dx) < 1) return;  // a drag starts after one point
        start_ = width_();
    }
    // From a start of 240, dragging 400 right gives 640, held at 600; moving back to 300 gives
    // 540.
    setWidth_(std::clamp(*start_ + dx, minWidth, maxWidth));
}

void SidebarResizeHandle::mouseReleaseEvent(QMouseEvent*) { start_.reset(); }

}  // namespace qf::ui
