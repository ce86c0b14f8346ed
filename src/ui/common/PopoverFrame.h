#pragma once
// A popover: a frameless popup that deletes itself when closed, drawn as a
// dark panel with a faint border, and opened under the control it belongs
// to, inside that control's screen (PopoverPlacement). While it is open it
// keeps that place as its content grows or shrinks. A click elsewhere closes
// it, as with any popup.
#include <QPointer>
#include <QWidget>

#include "ui/common/PopoverPlacement.h"

namespace qf::ui {

class PopoverFrame : public QWidget {
public:
    PopoverFrame(int width, QWidget* parent, PopoverAlign align = PopoverAlign::centred);
    // Sizes itself and shows beside `anchor`.
    void popUp(QWidget* anchor);
    // The control it was last opened beside, while that still exists.
    QWidget* anchor() const { return anchor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PopoverAlign align_;
    QPointer<QWidget> anchor_;
};

// The popup holding `inside` takes the size of what it shows now, smaller as
// well as larger. A block just shown or hidden is not in its parents' size
// hints until their layouts have run (on the next pass of the event loop),
// so they are run here first, from `inside` outwards. Nothing when `inside`
// is not in a popup.
void fitPopover(QWidget* inside);

}  // namespace qf::ui
