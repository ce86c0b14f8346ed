#pragma once
// A popover: a frameless popup that deletes itself when closed, drawn as a
// dark panel with a faint border, and opened centred under the control it
// belongs to. A click elsewhere closes it, as with any popup.
#include <QWidget>

namespace qf::ui {

class PopoverFrame : public QWidget {
public:
    PopoverFrame(int width, QWidget* parent);
    // Sizes itself and shows centred under `anchor`.
    void popUp(QWidget* anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qf::ui
