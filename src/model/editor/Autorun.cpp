/*
 * Turns a text value into an action by comparing it with fixed words, then reading two numbers for
 * a zoom; whatever fits neither gives the default Action.
 */
#include "model/editor/Autorun.h"

#include <QList>
#include <QtGlobal>

#include <cmath>

namespace qf::Autorun {

Action parse(const QString& value) {
    if (value == QLatin1String("ai")) return {Action::ai, {}};
    if (value == QLatin1String("auto")) return {Action::autoAdjust, {}};
    if (value == QLatin1String("crop")) return {Action::crop, {}};
    if (!value.startsWith(QLatin1String("zoom:"))) return {};
    QList<double> numbers;
    for (const QString& piece : value.mid(5).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = piece.trimmed().toDouble(&ok);  // C locale: a decimal point
        if (ok && std::isfinite(v)) numbers.append(v);
    }
    if (numbers.size() != 2) return {};
    return {Action::zoom, {numbers[0], numbers[1]}};
}

Action fromEnvironment() { return parse(qEnvironmentVariable("QUILLFRAME_AUTORUN")); }

}  // namespace qf::Autorun
