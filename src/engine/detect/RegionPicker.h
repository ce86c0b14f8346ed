#pragma once
// A garment's region from a tap: the connected area of similar colour around
// the tapped point, grown by a flood fill on a copy at most 640 px long. The
// fill stays inside the tapped person when a people mask is given (unless the
// tap lies outside every person), does not run on through skin (unless the
// tap itself is on skin), and the result is closed and softened.
//
// Colour distance: the Euclidean distance of (0.25 · luma, 0.5 (r − g) / m,
// 0.5 ((r + g) / 2 − b) / m) with m = max(r, g, b, 0.08): brightness counts a
// quarter, the colour-opponent terms are normalised by the brightest channel.
// Threshold t = 0.05 + 0.22 · tolerance / 100.
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/MaskLayer.h"

namespace qf::RegionPicker {

// The garment mask at the working size, extent (0, 0, W, H) whatever the
// input's origin; the caller maps it onto the picture. `point` is normalised
// with the origin at the top left; `people` (optional, null when absent) is
// fitted to the picture by its own extent. A null image when the working copy
// or the result cannot be rendered.
imaging::Image mask(const imaging::Image& image, const NPoint& point, double tolerance,
                    const imaging::Context& context, const imaging::Image& people);

// Where a garment was tapped, and with what tolerance.
struct Tap {
    NPoint point;
    double tolerance = 40;
};

// The masks of several taps on one picture, each as `mask` makes it: the
// working copy and the people mask are rendered once for all of them, and
// the fills run side by side. One image per tap, in order.
std::vector<imaging::Image> masks(const imaging::Image& image, const std::vector<Tap>& taps,
                                  const imaging::Context& context, const imaging::Image& people);

// What `masks` works out before it reads the people mask: the working copy
// (8-bit sRGB, rows from the top) and each tap's fill on it without the
// mask. Made while the people mask is still being found, the masks then wait
// only for what reads it. No copy when the picture cannot be rendered.
struct Fills {
    std::optional<imaging::Bitmap> pixels;
    std::vector<std::vector<std::uint8_t>> free;  // one per tap
};
Fills freeFills(const imaging::Image& image, const std::vector<Tap>& taps, const imaging::Context& context);

// The masks of the taps `fills` was made for, as `masks` makes them.
std::vector<imaging::Image> masks(const Fills& fills, const std::vector<Tap>& taps, const imaging::Context& context,
                                  const imaging::Image& people);

// The skin test on sRGB-encoded r, g, b in 0..1 (full-range BT.601 YCbCr):
// Y > 0.12, 0.29 < Cb < 0.5, 0.54 < Cr < 0.68 and saturation below 0.68.
bool isSkin(double r, double g, double b);

// The fill on 8-bit RGBA pixels (rows from the top) with an optional person
// byte per pixel: 255 for each selected pixel, 0 elsewhere.
std::vector<std::uint8_t> fill(const std::uint8_t* rgba, int width, int height, const std::uint8_t* people,
                               const NPoint& point, double tolerance);

}  // namespace qf::RegionPicker
