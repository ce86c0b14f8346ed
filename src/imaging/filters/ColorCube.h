#pragma once
// Colour lookup cubes.
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Image.h"

namespace qf::imaging::filters {

// Cube data: dimension³ entries of four 32-bit floats (r, g, b, a),
// premultiplied, red varying fastest, then green, then blue: the entry for
// lattice point (r, g, b) starts at byte ((b·N + g)·N + r)·16 and belongs to
// the input colour (r, g, b)/(N − 1).
using CubeBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The space the cube's colours are expressed in.
enum class CubeSpace {
    working,  // linear sRGB values (the plain colour cube)
    sRGB,     // sRGB-encoded values
};

// Maps each pixel's unpremultiplied colour through the cube: converted into
// the cube's space and clamped to 0..1, looked up with trilinear
// interpolation, converted back; the entry's alpha multiplies the pixel's.
// Dimensions 2…128; data of the wrong size gives no image. The data is
// shared, not copied.
Image colorCubeWithColorSpace(const Image& input, int dimension, CubeBytes data, CubeSpace space = CubeSpace::sRGB);
Image colorCube(const Image& input, int dimension, CubeBytes data);

// The identity cube of a dimension (for tests and neutral looks).
CubeBytes identityCube(int dimension);

}  // namespace qf::imaging::filters
