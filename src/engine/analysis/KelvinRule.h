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

}  // namespace qf::KelvinRule
