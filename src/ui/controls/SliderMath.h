#pragma once
// The numbers of the adjustment slider, apart from any widget: snapping,
// the value text, typed input and the drag on the track.
#include <QString>

#include <optional>

namespace qf::ui {

struct SliderRange {
    double lower = 0;
    double upper = 1;
    double step = 1;
    double span() const { return upper - lower; }
};

namespace SliderMath {

// Clamped into the range, then the nearest multiple of step (halves away from zero).
double snap(double value, const SliderRange& range);
// Fixed decimals with the interface language's separator ("0,25" in
// Vietnamese); "+" before a positive value when asked; a "-" before a text
// that reads as zero is dropped.
QString formatted(double value, int decimals, bool showSign);
// The text a click on the value opens with: fixed decimals in the same form, no sign.
QString editText(double value, int decimals);
// A typed entry: "," reads as ".", "+" is ignored, the whole rest must be a
// number (C notation, hexadecimal and "inf" too). Not-a-number is refused;
// infinities clamp later like any number outside the range.
std::optional<double> parseTyped(const QString& text);
// The value a jump on a press at `x` of a track `width` wide writes.
double jumpValue(double x, double width, const SliderRange& range);
// The value a drag writes: from the start value, `factor` times the distance.
double dragValue(double startValue, double startX, double x, double width, double factor, const SliderRange& range);
// The press is far enough from the knob (more than 8 points) to jump.
bool jumps(double pressX, double knobX);

}  // namespace SliderMath
}  // namespace qf::ui
