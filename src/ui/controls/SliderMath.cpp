#include "ui/controls/SliderMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
#include <string>

#include "core/Localization.h"

namespace qf::ui::SliderMath {

double snap(double value, const SliderRange& range) {
    const double clamped = std::clamp(value, range.lower, range.upper);
    // std::round rounds halves away from zero. A step below 1 divides by its
    // inverse, so 0.34 is the double nearest the decimal, not 34 × 0.01.
    if (range.step < 1) {
        const double inverse = std::round(1 / range.step);
        if (std::abs(inverse * range.step - 1) < 1e-9) return std::round(clamped * inverse) / inverse;
    }
    return std::round(clamped / range.step) * range.step;
}

QString editText(double value, int decimals) { return uiLocale().toString(value, 'f', std::max(0, decimals)); }

QString formatted(double value, int decimals, bool showSign) {
    // The interface language's decimal separator, as every other number on
    // screen; formatDecimal also drops the "-" of a value that reads as zero.
    const QString text = formatDecimal(value, std::max(0, decimals));
    return showSign && value > 0 ? QLatin1Char('+') + text : text;
}

std::optional<double> parseTyped(const QString& input) {
    QString text = input;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.remove(QLatin1Char('+'));
    if (text.isEmpty()) return std::nullopt;
    const std::string s = text.toStdString();
    // strtod accepts leading spaces; a typed value may not have any.
    if (std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
    // Plain strtod follows LC_NUMERIC, which Qt takes from the environment
    // (a decimal comma in Vietnamese): the text is read in the C locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    const double v = strtod_l(s.c_str(), &end, cLocale);
    if (end != s.c_str() + s.size()) return std::nullopt;
    if (std::isnan(v)) return std::nullopt;
    return v;
}

double jumpValue(double x, double width, const SliderRange& range) {
    return snap(range.lower + range.span() * x / width, range);
}

double dragValue(double startValue, double startX, double x, double width, double factor, const SliderRange& range) {
    return snap(startValue + factor * range.span() * (x - startX) / width, range);
}

bool jumps(double pressX, double knobX) { return std::abs(pressX - knobX) > 8; }

}  // namespace qf::ui::SliderMath
