#include "ui/common/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qf::ui {

QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& available, PopoverAlign align) {
    int x = align == PopoverAlign::centred ? anchor.x() + anchor.width() / 2 - size.width() / 2 : anchor.x();
    const int anchorBottom = anchor.y() + anchor.height();
    const int roomBelow = available.y() + available.height() - anchorBottom;
    const int roomAbove = anchor.y() - available.y();
    int y = anchorBottom;
    if (size.height() > roomBelow && roomAbove > roomBelow) y = anchor.y() - size.height();
    // Onto the screen; a panel wider or taller than it keeps its left or top edge there.
    x = std::max(available.x(), std::min(x, available.x() + available.width() - size.width()));
    y = std::max(available.y(), std::min(y, available.y() + available.height() - size.height()));
    return {x, y};
}

QRect availableAround(const QWidget* anchor) {
    QScreen* screen = QGuiApplication::screenAt(anchor->mapToGlobal(anchor->rect().center()));
    if (!screen) screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void placePopover(QWidget* panel, const QWidget* anchor, PopoverAlign align) {
    const QRect available = availableAround(anchor);
    if (available.isEmpty()) return;
    if (panel->height() > available.height()) panel->resize(panel->width(), available.height());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    panel->move(popoverPosition(anchorRect, panel->size(), available, align));
}

}  // namespace qf::ui
