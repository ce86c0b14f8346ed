#pragma once
// A band of hues in degrees edited with two handles: the whole span drawn as
// a faint hue gradient, the chosen band brighter between two round handles,
// and the band's ends as whole degrees. A press or drag moves the nearer end
// (chosen once per drag) to the pointer's whole degree, keeping the band at
// least 10 degrees wide; a double click restores the default band. Values set
// from elsewhere are shown as they are. Every write goes through a binding.
#include <QWidget>

#include <optional>
#include <utility>

#include "ui/controls/Binding.h"

class QLabel;

namespace qf::ui {

class HueBand;

class HueRangeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinimumWidth = 10;

    HueRangeBar(Binding<double> lo, Binding<double> hi, std::pair<double, double> span,
                std::pair<double, double> defaults, QWidget* parent = nullptr);

    // The bar's own area (the part that answers the pointer).
    QWidget* bar() const;
    QLabel* labelWidget() const { return label_; }
    QString valueText() const;
    // The hue at a horizontal position on a bar `width` wide: clamped to the
    // span, whole degrees, halves away from zero.
    static double valueAt(double x, double width, std::pair<double, double> span);
    // The model changed: the bar and the value text follow.
    void refresh();

private:
    friend class HueBand;
    void press(double x);
    void move(double x);
    void release();
    void resetToDefaults();

    Binding<double> lo_;
    Binding<double> hi_;
    std::pair<double, double> span_;
    std::pair<double, double> defaults_;
    std::optional<int> dragging_;  // 0: the low end, 1: the high end
    QLabel* label_;
    HueBand* band_;
    QLabel* value_;
};

}  // namespace qf::ui
