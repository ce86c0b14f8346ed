#pragma once
// Grey masks as 8-bit bitmaps (rows from the top, 0 outside, 255 inside):
// what the detections combine on the CPU once a detector has handed its
// masks back, before they re-enter the image graph as images whose
// bottom-left corner is at (0, 0). Also the analysis bitmaps the detectors
// read: an image moved to the origin, scaled down to a long edge and rendered
// as 8-bit sRGB RGBA.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "platform/vision/VisionGeometry.h"

namespace qf::maskbits {

// The image moved so its extent starts at (0, 0) and scaled by
// min(longEdge / its long edge, 1), rendered over its whole-pixel extent into
// 8-bit sRGB RGBA (straight alpha). Nothing for an absent, empty or infinite
// image or a failed render.
std::optional<imaging::Bitmap> analysisBitmap(const imaging::Image& image, const imaging::Context& context,
                                              double longEdge);

// A black Gray8 bitmap of width × height.
imaging::Bitmap black(int width, int height);

// The mean value of a Gray8 bitmap, 0..1 (0 when empty).
double coverage(const imaging::Bitmap& mask);

// The coverage of `a` and of the per-pixel minimum of `a` and `b`, in one
// pass (the second is 0 when the sizes differ).
struct Overlap {
    double covered = 0;
    double shared = 0;
};
Overlap overlap(const imaging::Bitmap& a, const imaging::Bitmap& b);

// True when some pixel is above 0.
bool anySet(const imaging::Bitmap& mask);

// Per-pixel maximum / minimum of two Gray8 bitmaps of one size (the first
// when the sizes differ).
imaging::Bitmap maxOf(const imaging::Bitmap& a, const imaging::Bitmap& b);
imaging::Bitmap minOf(const imaging::Bitmap& a, const imaging::Bitmap& b);
void maxInto(imaging::Bitmap& into, const imaging::Bitmap& b);

// Sets the pixels whose centres lie in the rectangle (normalised, origin at
// the bottom left) to `value`; parts outside the bitmap are ignored.
void fill(imaging::Bitmap& mask, const vision::NormRect& rect, std::uint8_t value = 255);

// A black bitmap with the rectangle white.
imaging::Bitmap gate(int width, int height, const vision::NormRect& rect);

// The Gray8 bitmap as an image over (0, 0, width, height); a grey pixel reads
// as an opaque grey of the same value. Null for an empty bitmap.
imaging::Image imageOf(imaging::Bitmap bitmap);
imaging::Image imageOf(std::shared_ptr<const imaging::Bitmap> bitmap);

// The rectangle of the image rendered as a Gray8 bitmap (the luminance of
// each pixel, clamped); nothing when it cannot be rendered.
std::optional<imaging::Bitmap> renderGrey(const imaging::Image& image, const imaging::Rect& rect,
                                          const imaging::Context& context);

}  // namespace qf::maskbits
