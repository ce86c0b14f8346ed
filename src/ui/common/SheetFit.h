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
class QDialog;
class QLayout;
class QWidget;

namespace qf::ui {

// `footer`: the row of buttons, an item of the sheet's top layout; null when
// the sheet has none (everything then scrolls).
void fitSheetToScreen(QDialog* sheet, QLayout* footer = nullptr);
void fitSheetToScreen(QDialog* sheet, QWidget* footer);

}  // namespace qf::ui
