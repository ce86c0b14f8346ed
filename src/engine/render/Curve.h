#pragma once
// A tone curve sampled into 1024 evenly spaced outputs by monotone cubic
// Hermite interpolation (Fritsch–Carlson tangent limit), so the curve never
// overshoots between points that rise or fall steadily. The colour cube reads
// the table for every colour; the curve editor draws the same table, so what
// is drawn is what is rendered.
#include <QList>

#include <array>

#include "recipe/ToneCurves.h"

namespace qf {

struct SampledCurve {
    static constexpr int size = 1024;

    // Entry k is the output for the input k / 1023, always in 0..1.
    std::array<double, size> table{};
    // The points, sorted, are exactly (0, 0), (1, 1): consumers skip the curve.
    bool isIdentity = false;

    // Any number of points in any order. Points with a non-finite coordinate
    // are left out (they cannot be ordered).
    explicit SampledCurve(const QList<CurvePoint>& points);

    // Linear lookup between neighbouring entries; inputs outside 0..1 read
    // the end entries.
    double value(double v) const;
};

}  // namespace qf
