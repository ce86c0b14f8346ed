#pragma once
// Colour management for decoded and encoded files. ICC profiles go through
// LittleCMS for 8/16-bit transforms; conversions to linear float use lookup
// tables and, for matrix/curve profiles (sRGB, Display P3, Adobe RGB,
// ProPhoto…), the profile's own curves and matrix, so wide-gamut colours
// survive as values outside 0..1 and large images stay fast.
#include "imaging/Bitmap.h"
#include "imaging/codec/ImageDecoder.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qf::imaging {

// The sRGB profile as bytes, for encoders to embed.
const std::vector<std::uint8_t>& srgbIccProfile();

// The profile's description ("Display P3"); empty when it cannot be read.
std::string iccProfileDescription(std::span<const std::uint8_t> icc);

// Converts any bitmap to 8-bit sRGB RGBA (straight alpha): linear and half
// float are encoded with the sRGB curve and clamped, 16-bit is rounded, grey
// is expanded. Pixels are taken to be in sRGB primaries already.
Bitmap toSrgb8(const Bitmap& bitmap);

// The same to 16-bit sRGB-encoded RGBA (straight alpha).
Bitmap toSrgb16(const Bitmap& bitmap);

namespace codec {

// Device pixels from a decoder (RGBA8 or RGBA16, straight alpha) described by
// `icc` (empty: sRGB) become the target's pixels. Profiles that are not RGB
// are ignored. For linearFloatOrSrgb8 the caller has seen the pixels are
// opaque.
Bitmap convertDecoded(Bitmap device, std::span<const std::uint8_t> icc, DecodeTarget target);

// CMYK samples (4 bytes a pixel, `inverted` as Adobe writes them) to sRGB
// RGBA8 through a CMYK profile when one is given, else by the naive formula.
void cmykToRgba8(const std::uint8_t* cmyk, std::uint8_t* rgba, std::size_t pixels, bool inverted,
                 std::span<const std::uint8_t> icc);

// A matrix/curve ICC profile with sRGB primaries and a pure power curve
// (PNG files that carry only a gAMA chunk).
std::vector<std::uint8_t> gammaProfile(double gamma);

// D65 profiles with the sRGB curve for files that name their primaries
// instead of embedding a profile (HEIF colour descriptions).
std::vector<std::uint8_t> displayP3Profile();
std::vector<std::uint8_t> rec2020Profile();

}  // namespace codec
}  // namespace qf::imaging
