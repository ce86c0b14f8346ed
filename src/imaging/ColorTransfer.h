#pragma once
// Fast conversions between the working space (linear sRGB) and stored
// encodings: the sRGB transfer curve for floats (table on the float's bits
// with linear interpolation, relative error below 2e-5, extended range
// mirrored for negative values), lookup tables for 8- and 16-bit samples, and
// IEEE half floats. Per-pixel LittleCMS calls are far too slow for renders;
// ICC profiles of files are the decoders' business.
#include <cstddef>
#include <cstdint>

namespace qf::imaging::srgb {

// Exact reference curves (std::pow), for tests and table building.
double encodeExact(double linear);
double decodeExact(double encoded);

// Linear light → sRGB-encoded value, and back. Negative values mirror
// (extended sRGB); NaN becomes 0.
float encode(float linear);
float decode(float encoded);

// 8-bit sRGB sample → linear float (exact table).
float decode8(std::uint8_t v);
// 16-bit sRGB sample → linear float (exact table).
float decode16(std::uint16_t v);
// Linear float → rounded 8-bit / 16-bit sRGB sample (clamped to 0..1 first).
std::uint8_t encode8(float linear);
std::uint16_t encode16(float linear);

// In-place over `count` floats (not pixels).
void encodeSpan(float* values, std::size_t count);
void decodeSpan(float* values, std::size_t count);

}  // namespace qf::imaging::srgb

namespace qf::imaging::half {

std::uint16_t fromFloat(float v);
float toFloat(std::uint16_t h);
// `count` values; uses the processor's F16C instructions when present.
void fromFloats(const float* in, std::uint16_t* out, std::size_t count);
void toFloats(const std::uint16_t* in, float* out, std::size_t count);

}  // namespace qf::imaging::half
