#pragma once
// A popover: a frameless popup that deletes itself when closed, drawn as a
// dark panel with a faint border, and opened under the control it belongs
// to, inside that control's screen (PopoverPlacement). While it is open it
// keeps its top edge as its content grows or shrinks, moving up only as far
// as the screen's foot makes it. A click elsewhere closes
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
    // The height its content may reach while it is open (a taller page it
    // can switch to): it opens where that height fits too, so it never has
    // to move up when its content grows.
    void setTallest(int height) { tallest_ = height; }
    // The control it was last opened beside, while that still exists.
    QWidget* anchor() const { return anchor_; }
    // A popover of fixed width wants, and keeps at least, the height its rows
    // take at that width: wrapped text gets all its lines at every scale,
    // however wide its rows would like to be and however small the screen
    // (adjustSize would stop at two thirds of it).
    QSize sizeHint() const override;
    // Takes the rows' height at the fixed width now, as its least height
    // and, while shown, as its height: shorter rows shrink it as taller ones
    // grow it, leaving no empty band.
    void keepWrappedHeight();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The rows' height at the fixed width, or none.
    int wrappedHeight() const;

    PopoverAlign align_;
    QPointer<QWidget> anchor_;
    int tallest_ = 0;
};

// The popup holding `inside` takes the size of what it shows now, smaller as
// well as larger. A block just shown or hidden is not in its parents' size
// hints until their layouts have run (on the next pass of the event loop),
// so they are run here first, from `inside` outwards. Nothing when `inside`
// is not in a popup.
void fitPopover(QWidget* inside);

}  // namespace qf::ui
