#pragma once
// The touchpad pinch as the views see it: Qt reports it as native gesture
// events (begin, zoom steps, end); this adds the steps up into one
// magnification and remembers where the pinch began.
#include <QPointF>

class QEvent;

namespace qf::ui {

class Pinch {
public:
    enum class Phase { none, changed, ended };
    // Feeds one event; `none` for events that are no pinch step.
    Phase handle(QEvent* event);
    double magnification() const { return magnification_; }
    // Where the pinch began, in the receiving widget's coordinates.
    QPointF start() const { return start_; }
    bool active() const { return active_; }

private:
    bool active_ = false;
    double magnification_ = 1;
    QPointF start_;
};

}  // namespace qf::ui
