#pragma once
// White balance as temperature (kelvin) and tint, converted to and from a
// camera's channel multipliers through its colour matrix. Both describe the
// light to neutralise, in the DNG convention: the tint is the distance from
// the Planckian locus along Robertson's isotemperature lines in CIE 1960 uv,
// times −3000. A positive tint is greener light, so developing with it turns
// the picture magenta; a higher temperature is bluer light and warms the
// picture.
#include <array>

namespace qf::imaging {

struct Chromaticity {
    double x = 0.0, y = 0.0;  // CIE 1931 xy
    bool operator==(const Chromaticity&) const = default;
};

struct TemperatureTint {
    double temperature = 0.0;  // kelvin
    double tint = 0.0;
    bool operator==(const TemperatureTint&) const = default;
};

// Row-major 3 × 3: camera RGB = matrix × CIE XYZ (an Adobe-style colour matrix).
using ColorMatrix3 = std::array<double, 9>;

// Temperatures are taken within 1,667 K … ∞ (the table's range).
Chromaticity chromaticityOf(TemperatureTint white);
TemperatureTint temperatureTintOf(Chromaticity white);

// The channel multipliers (red, green, blue; green = 1) that make a neutral
// surface lit by `white` come out grey.
std::array<double, 3> multipliersFor(const ColorMatrix3& xyzToCamera, TemperatureTint white);

// The white that the multipliers neutralise; {0, 0} for unusable input.
TemperatureTint temperatureTintFor(const ColorMatrix3& xyzToCamera, const std::array<double, 3>& multipliers);

}  // namespace qf::imaging
