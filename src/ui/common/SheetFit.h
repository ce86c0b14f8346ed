#pragma once
// Keeps a sheet (or any dialog) inside the available area of its screen: a
// large sheet on a small or scaled screen would otherwise reach past the
// screen's edge with its buttons out of reach. The sheet's body, everything
// its layout holds but the row of buttons at its foot, goes into a scroll
// area that takes the body's own size where the screen has room and scrolls
// where it has not; the buttons stay below it, always in view.
//
// The sheet keeps the size its contents ask for (it follows them when they
// change, as a sheet laid out at a fixed size does) up to the screen's room.
// A fixed width set on the sheet becomes its body's; a fixed height is the
// height it takes where the screen has room, and where it has not, a scroll
// area of the body's own gives way before the body scrolls. Call once, at the
// end of the sheet's construction, after its layout is complete.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QDialog;
class QLayout;
class QWidget;

namespace qf::ui {

// A screen as a sheet measures its room on it (global coordinates).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The available area of the screen holding the largest part of `at` (a
// window's frame rectangle): a window the window manager put across two
// screens, its corner or middle on one and most of it on the other, takes the
// room of the one holding most of it. Empty when `at` meets no screen.
QRect availableHoldingMost(const QRect& at, const QList<ScreenArea>& screens);

// The room `available` leaves inside a window frame with these margins. A
// side can be reported negative (on X11, asked before the window manager has
// framed the window): it counts as none, so the room is never more than the
// screen has.
QSize roomInside(const QRect& available, const QMargins& frame);

// `footer`: the row of buttons, an item of the sheet's top layout; null when
// the sheet has none (everything then scrolls).
void fitSheetToScreen(QDialog* sheet, QLayout* footer = nullptr);
void fitSheetToScreen(QDialog* sheet, QWidget* footer);

}  // namespace qf::ui
