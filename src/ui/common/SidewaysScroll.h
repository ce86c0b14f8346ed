#pragma once
// A one-line bar of controls that keeps each control's own width: where the
// window is narrower than the bar, the bar scrolls sideways (a scroll bar
// shows under it) instead of making the window wider than its screen.
#include <QScrollArea>

namespace qf::ui {

class SidewaysScroll : public QScrollArea {
public:
    // Takes the bar; the bar keeps its own height.
    explicit SidewaysScroll(QWidget* bar, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The bar's height, and the scroll bar's under it when the bar does not fit.
    void fitHeight();
};

}  // namespace qf::ui
