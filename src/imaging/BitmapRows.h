#pragma once
// Row conversions between stored bitmaps and the working space (linear sRGB,
// premultiplied float RGBA). Used by image sources (decode) and renders
// (encode); rows are given as bitmap rows (top first).
//
// Rules, by format and encoding:
// - RGBA8 / RGBA16: sRGB encoding goes through the sRGB curve, linear and raw
//   are plain scaling; values are clamped to 0..1 on the way out.
// - Gray8: never colour-managed: the stored value is the luminance of the
//   premultiplied colour (a grey mask keeps its value), read back as an
//   opaque grey.
// - RGBAf / RGBAh: sRGB encoding is the extended (mirrored, unclamped) curve;
//   linear and raw store working values unchanged.
// - `premultiplied` bitmaps store colour × alpha (in the stored encoding);
//   straight bitmaps store colour alone.
#include "imaging/Bitmap.h"

namespace qf::imaging::detail {

// Pixels [x0, x0 + n) of bitmap row `row` → `out` (4 floats a pixel).
void decodeBitmapRow(const Bitmap& bitmap, int row, int x0, int n, float* out);

// `n` working-space pixels → bitmap row `row` from column x0.
void encodeBitmapRow(const float* in, int n, Bitmap& bitmap, int row, int x0);

}  // namespace qf::imaging::detail
