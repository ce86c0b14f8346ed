/*
 * Compares two sets of adjustments setting by setting and writes a row of display text for each
 * difference it finds. Plain numbers go through one helper with a tolerance and a signed format,
 * while RAW white balance and the grading wheels have their own comparison and wording. Rows are
 * appended as the checks run, so the order of the statements is the order of the rows.
 */
#include "engine/analysis/SuggestionChanges.h"

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "recipe/ColorBand.h"

namespace qf {

QString signedNumber(double value, int decimals) {
    QString text = QString::fromStdString(formatFixed(value, decimals));
    // A value that rounds to zero reads as zero: no "-0", no "+0.00".
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        return QString::fromStdString(formatFixed(0.0, decimals));
    // The plus goes on after the zero check, so 0.3 with no decimals stays "0" while 12.4 becomes
    // "+12"; a minus is already in the formatted text.
    if (value > 0) text.prepend(QLatin1Char('+'));
    return text;
}

std::vector<SuggestionChange> changes(const Adjustments& a, const Adjustments& b, bool isRAW) {
    std::vector<SuggestionChange> out;
    auto number = [&](const QString& label, double x, double y, int decimals) {
        // The tolerance absorbs floating-point residue: 0.5 against 0.5004 adds no row, 0.50
        // against 0.51 does.
        if (std::abs(x - y) > 0.001) out.push_back({label, signedNumber(x, decimals), signedNumber(y, decimals)});
    };
    const QString asShot = qfTr("Như lúc chụp");
    if (isRAW) {
        auto kelvin = [&](const std::optional<double>& k) {
            // The fraction is cut off, not rounded, so 5499.9 reads "5499 K".
            return k ? QString::number(static_cast<long long>(std::trunc(*k))) + QStringLiteral(" K") : asShot;
        };
        // The optionals are compared exactly, without the tolerance, and an unset value differs
        // from any set one: a tint going from unset to 0 gives a row from the as-shot text to "0".
        if (a.rawTemperature != b.rawTemperature)
            out.push_back({qfTr("Nhiệt độ màu"), kelvin(a.rawTemperature), kelvin(b.rawTemperature)});
        auto tint = [&](const std::optional<double>& t) { return t ? signedNumber(*t, 0) : asShot; };
        if (a.rawTint != b.rawTint) out.push_back({qfTr("Sắc thái"), tint(a.rawTint), tint(b.rawTint)});
    } else {
        number(qfTr("Nhiệt độ màu"), a.temperature, b.temperature, 0);
        number(qfTr("Sắc thái"), a.tint, b.tint, 0);
    }
    number(qfTr("Phơi sáng"), a.exposure, b.exposure, 2);
    number(qfTr("Tương phản"), a.contrast, b.contrast, 0);
    number(qfTr("Vùng sáng"), a.highlights, b.highlights, 0);
    number(qfTr("Vùng tối"), a.shadows, b.shadows, 0);
    number(qfTr("Điểm trắng"), a.whites, b.whites, 0);
    number(qfTr("Điểm đen"), a.blacks, b.blacks, 0);
    number(qfTr("Độ rõ nét"), a.clarity, b.clarity, 0);
    number(qfTr("Khử sương mờ"), a.dehaze, b.dehaze, 0);
    number(qfTr("Độ rực màu"), a.vibrance, b.vibrance, 0);
    number(qfTr("Độ bão hòa"), a.saturation, b.saturation, 0);
    number(qfTr("Người · phơi sáng"), a.people.exposure, b.people.exposure, 2);
    number(qfTr("Người · tương phản"), a.people.contrast, b.people.contrast, 0);
    number(qfTr("Nền · phơi sáng"), a.background.exposure, b.background.exposure, 2);
    for (ColorBand band : allColorBands) {
        const auto i = qsizetype(band);
        const QString name = label(band);
        // A list may be shorter than the set of bands; missing entries read as 0, so an empty list
        // against one full of zeros adds no rows.
        auto at = [i](const QList<double>& list) { return i < list.size() ? list[i] : 0.0; };
        number(fill(qfTr("%@ · sắc độ"), {name}), at(a.mixHue), at(b.mixHue), 0);
        number(fill(qfTr("%@ · bão hòa"), {name}), at(a.mixSaturation), at(b.mixSaturation), 0);
        number(fill(qfTr("%@ · độ sáng"), {name}), at(a.mixLuminance), at(b.mixLuminance), 0);
    }
    auto wheel = [&](const QString& label, const GradeWheel& x, const GradeWheel& y) {
        if (x.hue == y.hue && x.saturation == y.saturation && x.luminance == y.luminance) return;
        auto text = [](const GradeWheel& w) {
            return QString::number(static_cast<long long>(std::trunc(w.hue))) + QStringLiteral("° / ") +
                   QString::number(static_cast<long long>(std::trunc(w.saturation)));
        };
        out.push_back({label, text(x), text(y)});
    };
    wheel(qfTr("Màu vùng tối"), a.gradeShadows, b.gradeShadows);
    wheel(qfTr("Màu vùng sáng"), a.gradeHighlights, b.gradeHighlights);
    return out;
}

}  // namespace qf
