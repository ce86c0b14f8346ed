/*
 * Computes zoom levels, centres and the visible window as pure functions without shared state.
 * Centres count y from the top, while window works on an extent whose y runs upwards.
 */
#include "model/editor/ZoomMath.h"

#include <algorithm>
#include <cmath>

#include "core/Localization.h"

namespace qf::ZoomMath {

double fitLevel(QSizeF output, QSizeF canvas, bool twoPanes) {
    const double w = output.width(), h = output.height();
    // Written as a negated comparison so that a NaN size also takes the fallback.
    if (!(w > 0) || !(h > 0)) return 0.25;
    const double availableW = twoPanes ? canvas.width() / 2 - 32 : canvas.width() - 56;
    const double availableH = canvas.height() - 56;
    return std::min(availableW / w, availableH / h);
}

std::optional<double> step(double current, int direction, double fit) {
    if (direction >= 1) {
        // The 1% margin skips a stop that is practically the current level: from 0.995 the target
        // is 1.005, so the next stop is 1.5, not 1.
        const double target = current * 1.01;
        for (double s : stops)
            if (s > target) return s;
        return maxLevel;
    }
    const double target = current * 0.99;
    std::optional<double> below;
    // The stops ascend, so the last match is the nearest one below.
    for (double s : stops)
        if (s < target) below = s;
    if (!below || *below <= fit * fitTolerance) return std::nullopt;
    return below;
}

QPointF anchoredCentre(double current, QPointF c, double level, QPointF p) {
    // Keeps (p - centre) × level constant: from level 1 to 2 with centre 0.5 and p 0.7, the new
    // centre is 0.6.
    const double k = current / std::max(level, 0.01);
    return {p.x() - k * (p.x() - c.x()), p.y() - k * (p.y() - c.y())};
}

QPointF clampedCentre(QPointF p) { return {std::clamp(p.x(), 0.0, 1.0), std::clamp(p.y(), 0.0, 1.0)}; }

QPointF pannedCentre(QPointF centre, QSizeF d, double level, QSizeF output) {
    const double l = std::max(level, 0.01);
    return clampedCentre({centre.x() - (d.width() / l) / output.width(), centre.y() - (d.height() / l) / output.height()});
}

QString label(bool zoomed, double level) {
    if (!zoomed) return qfTr("Vừa khung");
    return QString::number(static_cast<long long>(std::round(level * 100))) + u'%';
}

Window window(const imaging::Rect& e, QPointF centre, QSizeF view) {
    // Capping the window at the extent keeps the lower clamp bounds below from exceeding the upper
    // ones.
    const double w = std::min(view.width(), e.width), h = std::min(view.height(), e.height);
    const double px = std::clamp(centre.x() * e.width, w / 2, e.width - w / 2);
    const double py = std::clamp((1 - centre.y()) * e.height, h / 2, e.height - h / 2);
    const imaging::Rect rect = imaging::Rect{e.minX() + px - w / 2, e.minY() + py - h / 2, w, h}.integral();
    return {rect, {px / e.width, 1 - py / e.height}};
}

}  // namespace qf::ZoomMath
