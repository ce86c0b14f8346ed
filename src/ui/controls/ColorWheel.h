#pragma once
// One colour-grading wheel: a title, a hue disc whose puck sets hue by its
// direction (clockwise from the right) and saturation by its distance from
// the centre, a read-out, and a luminance track under the disc. A press more
// than 9 points from the puck moves it there; Alt or Shift moves it a fifth
// of the pointer's way; a double click centres it (luminance kept). Hue and
// saturation are always written together, as one change of the wheel.
#include <QPointF>
#include <QWidget>

#include <optional>

#include "recipe/GradeWheel.h"
#include "ui/controls/Binding.h"

class QLabel;

namespace qf::ui {

class SliderTrack;

class ColorWheel : public QWidget {
    Q_OBJECT
public:
    ColorWheel(const QString& title, Binding<GradeWheel> wheel, double size, QWidget* parent = nullptr);

    // The puck's offset from the centre for a wheel on a disc of `size`.
    static QPointF puck(const GradeWheel& wheel, double size);
    // The wheel with hue and saturation set from an offset (luminance kept).
    static GradeWheel set(GradeWheel wheel, QPointF offset, double size);

    QWidget* disc() const { return disc_; }
    SliderTrack* luminance() const { return luminance_; }
    QString readout() const;
    bool titleDimmed() const;
    void refresh();

private:
    friend class WheelDisc;
    Binding<GradeWheel> wheel_;
    double size_;
    QLabel* title_;
    QWidget* disc_;
    QLabel* readout_;
    SliderTrack* luminance_;
};

}  // namespace qf::ui
