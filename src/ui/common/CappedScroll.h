#pragma once
// A list inside a sheet that scrolls up and down (a column of fields): it
// asks for its content's whole height up to the most it may take, and where
// the screen leaves less (a small or scaled screen) it is the part that gives
// way, down to its scroll bar's own least height. A sheet fitted to its
// screen then shrinks this list instead of scrolling its whole body around
// it: one scroll bar, with the sheet's title and buttons in view.
#include <QScrollArea>

namespace qf::ui {

class CappedScroll : public QScrollArea {
public:
    // How tall it asks to be where the screen has room.
    enum class Ask { content, most };

    // Takes `content`, laid out at this area's width. It asks for the
    // content's height up to `most`, or for `most` itself whatever the content.
    CappedScroll(QWidget* content, int most, Ask ask = Ask::content, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int most_;
    Ask ask_;
};

}  // namespace qf::ui
