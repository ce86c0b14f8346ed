#include "engine/render/Curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qf {

namespace {

double clamp01(double v) { return v <= 0 ? 0.0 : (v > 1 ? 1.0 : v); }

void identityRamp(std::array<double, SampledCurve::size>& table) {
    for (int k = 0; k < SampledCurve::size; ++k) table[k] = k / 1023.0;
}

}  // namespace

SampledCurve::SampledCurve(const QList<CurvePoint>& input) {
    std::vector<CurvePoint> p;
    p.reserve(input.size());
    for (const CurvePoint& c : input)
        if (std::isfinite(c.x) && std::isfinite(c.y)) p.push_back(c);
    std::stable_sort(p.begin(), p.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });

    isIdentity = p.size() == 2 && p[0] == CurvePoint{0, 0} && p[1] == CurvePoint{1, 1};
    const std::size_t n = p.size();
    if (n < 2) {
        identityRamp(table);
        return;
    }

    std::vector<double> h(n - 1), d(n - 1), m(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double w = p[i + 1].x - p[i].x;
        h[i] = w <= 1e-6 ? 1e-6 : w;
        d[i] = (p[i + 1].y - p[i].y) / h[i];
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) m[i] = d[i - 1] * d[i] <= 0 ? 0.0 : (d[i - 1] + d[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (d[i] == 0) m[i] = m[i + 1] = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) continue;
        double a = m[i] / d[i], b = m[i + 1] / d[i];
        double s = a * a + b * b;
        if (s > 9) {
            double tau = 3 / std::sqrt(s);
            m[i] = tau * a * d[i];
            m[i + 1] = tau * b * d[i];
        }
    }

    std::size_t j = 0;  // continues from the previous sample's interval
    for (int k = 0; k < size; ++k) {
        double x = k / 1023.0, y;
        if (x <= p[0].x) {
            y = p[0].y;
        } else if (x >= p[n - 1].x) {
            y = p[n - 1].y;
        } else {
            while (j < n - 2 && p[j + 1].x < x) ++j;
            double w = p[j + 1].x - p[j].x;
            if (w < 1e-6) w = 1e-6;
            double t = (x - p[j].x) / w, t2 = t * t, t3 = t2 * t;
            y = (2 * t3 - 3 * t2 + 1) * p[j].y + (t3 - 2 * t2 + t) * w * m[j] + (3 * t2 - 2 * t3) * p[j + 1].y +
                (t3 - t2) * w * m[j + 1];
        }
        table[k] = clamp01(y);
    }
}

double SampledCurve::value(double v) const {
    double t = (v <= 0 ? 0.0 : (v >= 1 ? 1.0 : v)) * 1023;
    if (!(t >= 0)) t = 0;  // NaN reads the first entry
    int i = static_cast<int>(t);
    if (i >= size - 1) return table[size - 1];
    return table[i] + (t - i) * (table[i + 1] - table[i]);
}

}  // namespace qf
