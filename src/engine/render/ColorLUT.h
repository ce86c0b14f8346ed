#pragma once
// The tone and colour cube: contrast, highlights, shadows, whites, blacks,
// dehaze, vibrance, saturation, the four tone curves, the eight-band colour
// mixer and the four grading wheels baked into one 48 × 48 × 48 lookup table.
// Pure arithmetic on colour triples; the render chain applies the cube in the
// sRGB-encoded space and caches it by key (CubeCache).
//
// Cube data: 48³ entries of four 32-bit floats (red, green, blue, alpha 1.0)
// in native byte order, no header; the entry of lattice point (r, g, b),
// each 0..47, is entry (b·48 + g)·48 + r (red fastest) and holds the output
// for the sRGB-encoded input (r/47, g/47, b/47).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Curve.h"
#include "recipe/LUTKey.h"

namespace qf {

// Shared, immutable cube bytes (the image graph's colour-cube data type).
using CubeData = std::shared_ptr<const std::vector<std::uint8_t>>;

namespace ColorLUT {

inline constexpr int dimension = 48;
inline constexpr std::size_t byteCount = std::size_t(dimension) * dimension * dimension * 16;

using RGB = std::array<double, 3>;

// What the per-colour transform needs, computed once per cube and only read
// afterwards (safe to evaluate from many threads). Slider values are divided
// by 100 after being limited to the slider scale −100..100 (a value beyond it
// would, for dehaze, divide by zero); non-finite values count as 0.
struct Params {
    explicit Params(const LUTKey& key);

    double contrast, highlights, shadows, whites, blacks, dehaze, vibrance, saturation;
    SampledCurve master, red, green, blue;
    std::array<double, 8> mixH{}, mixS{}, mixL{};
    bool hasMix = false;
    std::array<RGB, 4> wheels{};  // chroma offsets: shadows, midtones, highlights, global
    std::array<double, 4> wheelLum{};
    bool hasGrade = false;
    double blending, balance;

    // sRGB-encoded colour in, sRGB-encoded colour out.
    RGB apply(RGB rgb) const;
};

// Hue (0..1), saturation and lightness to red, green and blue.
RGB hslToRGB(double h, double s, double l);

// The cube for a key; never fails, always byteCount bytes. Built in 48
// parallel slices (one per blue index).
CubeData build(const LUTKey& key);

}  // namespace ColorLUT
}  // namespace qf
