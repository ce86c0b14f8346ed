#include "engine/ai/AgentDeskText.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/Localization.h"

namespace qf::AgentDeskText {

std::optional<double> number(const json::Json& value) {
    double v = 0;
    if (value.is_number()) {
        v = value.get<double>();
    } else if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        const char* first = s.data();
        const char* last = s.data() + s.size();
        if (first != last && *first == '+') ++first;
        auto r = std::from_chars(first, last, v);
        if (first == last || r.ec != std::errc() || r.ptr != last) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString shortest(double value) {
    std::string s = formatShortest(value);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return QString::fromStdString(s);
}

QString fixed(double value, int decimals) { return QString::fromStdString(formatFixed(value, decimals)); }

QString upTo2(double value) {
    QString s = uiLocale().toString(value, 'f', 2);
    const QString point = uiLocale().decimalPoint();
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(point)) s.chop(point.size());
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace qf::AgentDeskText
