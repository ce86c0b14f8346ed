#pragma once
// The RAW white balance (temperature in kelvin, tint) under which a measured
// colour becomes neutral: a damped Newton iteration with numerical
// derivatives, in mireds, on two errors: e1 = ln(b / r), the blue–red
// balance driven by temperature, and e2 = ln(g² / (r·b)), green against
// magenta, driven by tint. The image source runs it with trial renders of
// its RAW decoder (ImageSource::rawNeutral).
#include <functional>
#include <optional>

#include "engine/source/PixelBuffer.h"
#include "imaging/raw/WhiteBalance.h"

namespace qf::RawWhiteBalance {

inline constexpr int maxIterations = 6;

// The colour measured on a trial render developed with (kelvin, tint), or
// nothing when the render or its buffer could not be made.
using Measure = std::function<std::optional<ColorTriple>(double kelvin, double tint)>;

struct Errors {
    double blueRed = 0;      // e1
    double greenMagenta = 0;  // e2
};

// Channels at or below 1e-5 count as 1e-5, so the logarithms stay finite.
Errors errorsOf(const ColorTriple& rgb);

// From (start kelvin raised to at least 1000, start tint): at most six
// iterations, each measuring the point and two probes (+5 mireds, +4 tint),
// stepping at most 80 mireds and 40 tint and then keeping the temperature in
// 2,000..12,000 K and the tint in −150..150. Returns the point as soon as
// both errors are below 0.01, else the point reached after the sixth step.
// Nothing when a point's measurement fails; a failed probe only skips its
// step in that iteration.
std::optional<imaging::TemperatureTint> solve(double startKelvin, double startTint, const Measure& measure);

}  // namespace qf::RawWhiteBalance
