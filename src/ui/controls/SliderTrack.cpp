/*
 * Draws the slider bar and turns mouse events into writes through the binding. A left press opens
 * a gesture and calls dragTo(), which records the start; moves call it again with that start in
 * place, and a release or double click clears it and ends the gesture. Painting and the jump test
 * share knobX(), so presses are measured from where the knob is drawn.
 */
#include "ui/controls/SliderTrack.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/common/Theme.h"

namespace qf::ui {

// Either key is enough, and both together still give 0.2.
double fineFactor(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::AltModifier | Qt::ShiftModifier) ? 0.2 : 1.0;
}

SliderTrack::SliderTrack(Binding<double> value, SliderRange range, double defaultValue, QList<QColor> track,
                         QWidget* parent)
    : QWidget(parent), value_(std::move(value)), range_(range), defaultValue_(defaultValue), track_(std::move(track)) {
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SliderTrack::setTrack(QList<QColor> track) {
    track_ = std::move(track);
    update();
}

// Range -100 to 100, value 50 and width 200 give 200 * 150 / 200 = 150. The span must not be zero.
double SliderTrack::knobX() const { return width() * (shownValue() - range_.lower) / range_.span(); }

double SliderTrack::shownValue() const {
    // A value outside the track (typed into the recipe, or set by a key with
    // a wider range) only draws at the nearer end; it is never written back.
    const double v = value_.get();
    return std::clamp(std::isfinite(v) ? v : 0.0, range_.lower, range_.upper);
}

void SliderTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double cy = height() / 2.0;
    const QRectF bar(0, cy - 1.5, w, 3);
    QPainterPath capsule;
    capsule.addRoundedRect(bar, 1.5, 1.5);
    const double knob = knobX();
    // restore() drops the clip and the 0.85 opacity again; otherwise they would cut and fade the
    // knob.
    p.save();
    p.setClipPath(capsule);
    if (!track_.isEmpty()) {
        QLinearGradient g(0, 0, w, 0);
        // Stops are spread evenly, at 0, 0.5 and 1 for three colours. A single colour goes at 0,
        // which avoids dividing by zero.
        for (int i = 0; i < track_.size(); ++i)
            g.setColorAt(track_.size() == 1 ? 0 : double(i) / (track_.size() - 1), track_[i]);
        p.setOpacity(0.85);
        p.fillRect(bar, g);
    } else {
        p.fillRect(bar, theme::white(0.14));
        const double d = std::clamp(defaultValue_, range_.lower, range_.upper);
        const double defaultX = w * (d - range_.lower) / range_.span();
        p.fillRect(QRectF(std::min(knob, defaultX), bar.top(), std::abs(knob - defaultX), bar.height()),
                   theme::white(0.55));
    }
    p.restore();
    // Knob with a soft shadow half a point below.
    p.setPen(Qt::NoPen);
    p.setBrush(theme::black(0.25));
    p.drawEllipse(QPointF(knob, cy + 0.5), 6.5, 6.5);
    p.setBrush(theme::black(0.5));
    p.drawEllipse(QPointF(knob, cy + 0.5), 5.75, 5.75);
    p.setBrush(theme::grey(0.92));
    p.drawEllipse(QPointF(knob, cy), 5.5, 5.5);
}

void SliderTrack::dragTo(double x, Qt::KeyboardModifiers modifiers) {
    const double w = std::max(1, width());
    if (!dragStart_) {
        if (SliderMath::jumps(x, knobX())) value_.set(SliderMath::jumpValue(x, w, range_));
        // Read after a possible jump, so the new value is the one judged. The negated test also
        // counts NaN as outside.
        const double held = value_.get();
        dragStart_ = DragStart{x, shownValue(), !(held >= range_.lower && held <= range_.upper)};
    }
    // A value outside the range (set by another control) is not clamped by a
    // press on the knob that shows it at the end: only a movement writes.
    if (dragStart_->outside && x == dragStart_->x) return;
    // Cleared by the first movement, so dragging back to the press point then writes like any
    // other position.
    dragStart_->outside = false;
    // Worked out from the press each time, so rounding to the step does not add up. With a range
    // of 100 and a width of 200, 40 points move the value by 20, or by 4 with Alt, before
    // snapping.
    value_.set(SliderMath::dragValue(dragStart_->value, dragStart_->x, x, w, fineFactor(modifiers), range_));
    update();
}

void SliderTrack::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    value_.begin();
    dragStart_.reset();
    dragTo(event->position().x(), event->modifiers());
}

void SliderTrack::mouseMoveEvent(QMouseEvent* event) {
    // After a double click the button may still be down, but the gesture is over and the movement
    // is ignored.
    if (!(event->buttons() & Qt::LeftButton) || !value_.inGesture()) return;
    dragTo(event->position().x(), event->modifiers());
}

void SliderTrack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragStart_.reset();
    value_.end();
    update();
}

void SliderTrack::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Qt delivers the first click's release before this event and one more release after it, so
    // end() gets called with no gesture open.
    value_.end();
    dragStart_.reset();
    value_.set(defaultValue_);
    update();
}

}  // namespace qf::ui
