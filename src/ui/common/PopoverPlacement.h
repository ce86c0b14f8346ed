#pragma once
// Where a popover or floating sheet goes beside the control it belongs to,
// the one rule every one of them follows: under the control, flipped above
// it when there is no room below and more above, then pushed sideways and up
// or down until it lies inside the available area of the control's screen,
// as a menu is. Popups are not placed by the window manager, so without this
// a control near a screen edge opens a panel whose buttons cannot be reached.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qf::ui {

enum class PopoverAlign {
    centred,  // centred under the control
    leading,  // left edges lined up
};

// The top-left corner, in global coordinates, for a panel of `size` beside
// `anchor` (global) on a screen whose available area is `available`.
QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& available,
                       PopoverAlign align = PopoverAlign::centred);

// The available area of the screen the control is on (the screen under its
// middle, else its window's screen).
QRect availableAround(const QWidget* anchor);

// Moves the (top-level) `panel` beside `anchor` by the rule above. A panel
// taller than the screen is first cut to the screen's height.
void placePopover(QWidget* panel, const QWidget* anchor, PopoverAlign align = PopoverAlign::centred);

}  // namespace qf::ui
