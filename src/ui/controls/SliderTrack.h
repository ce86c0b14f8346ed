#pragma once
// The drag track of an adjustment slider: a capsule bar (a gradient through
// `track`, or a neutral bar with a fill from the default to the knob) and a
// knob. A press more than 8 points from the knob jumps there; the drag then
// moves the value by the range times the distance over the width, one fifth
// of that while Alt (or Shift, which window managers leave alone) is held,
// read at every movement. Every write is clamped and snapped to the step; a
// double click restores the default exactly. It takes no keyboard focus.
#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

#include "ui/controls/Binding.h"
#include "ui/controls/SliderMath.h"

namespace qf::ui {

class SliderTrack : public QWidget {
    Q_OBJECT
public:
    SliderTrack(Binding<double> value, SliderRange range, double defaultValue, QList<QColor> track,
                QWidget* parent = nullptr);

    double value() const { return value_.get(); }
    const SliderRange& range() const { return range_; }
    double knobX() const;
    // The value as drawn: inside the range, 0 (then clamped) for one that is not finite.
    double shownValue() const;
    bool dragging() const { return dragStart_.has_value(); }
    void setTrack(QList<QColor> track);
    // The model changed: redraw.
    void refresh() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct DragStart {
        double x;
        double value;    // as shown: within the range
        bool outside;    // the value held was outside the range, and the knob has not moved yet
    };
    void dragTo(double x, Qt::KeyboardModifiers modifiers);

    Binding<double> value_;
    SliderRange range_;
    double defaultValue_;
    QList<QColor> track_;
    std::optional<DragStart> dragStart_;
};

// The fine-adjustment factor for the modifiers held: 0.2 with Alt or Shift.
double fineFactor(Qt::KeyboardModifiers modifiers);

}  // namespace qf::ui
