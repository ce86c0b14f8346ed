/*
 * Turns Qt's native gesture events into pinch phases; the magnification and start point stay
 * readable after the end, until the next pinch resets them.
 */
#include "ui/canvas/Pinch.h"

#include <QNativeGestureEvent>

namespace qf::ui {

Pinch::Phase Pinch::handle(QEvent* event) {
    if (event->type() != QEvent::NativeGesture) return Phase::none;
    auto* g = static_cast<QNativeGestureEvent*>(event);
    switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            active_ = true;
            magnification_ = 1;
            start_ = g->position();
            return Phase::none;
        case Qt::ZoomNativeGesture:
            if (!active_) {  // a zoom step without a begin starts here
                active_ = true;
                magnification_ = 1;
                start_ = g->position();
            }
            // The value is a change to add, not a factor: steps of 0.1 and 0.2 give 1.3.
            magnification_ += g->value();
            return Phase::changed;
        case Qt::EndNativeGesture:
            if (!active_) return Phase::none;
            active_ = false;
            return Phase::ended;
        default: return Phase::none;
    }
}

}  // namespace qf::ui
