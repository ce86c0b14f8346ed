#pragma once
// The white-balance steps automatic edits take on RAW photos. Pure.
#include <algorithm>
#include <cmath>

namespace qf::KelvinRule {

// A mired value as the stored RAW temperature: 12000 K at or below 83.33
// mireds, else 1,000,000 / min(m, 500) rounded to a multiple of 50 K.
inline double fromMired(double mired) {
    if (mired <= 1'000'000.0 / 12000.0) return 12000.0;
    return std::round(1'000'000.0 / std::min(mired, 500.0) / 50.0) * 50.0;
}

// mired(k) with k raised to at least 1000.
inline double mired(double kelvin) { return 1'000'000.0 / std::max(kelvin, 1000.0); }

// The agent desk's rule for a proposed RAW temperature v: a magnitude below
// 2000 is an offset from `now`; the value is then held within now ± 1500,
// raised to at least shot − 2500 and 2500, lowered to at most shot + 2500 and
// 10000 (upper limits win), and rounded to a multiple of 50.
inline double deskKelvin(double v, double now, double shot) {
    if (std::abs(v) < 2000) v += now;
    v = std::clamp(v, now - 1500, now + 1500);
    v = std::max({v, shot - 2500, 2500.0});
    v = std::min({v, shot + 2500, 10000.0});
    return std::round(v / 50.0) * 50.0;
}

}  // namespace qf::KelvinRule
