#pragma once
// The tonal distribution of a rendered picture as the user sees it: 256-bin
// red, green, blue and luminance histograms scaled for drawing, and warnings
// for clipped shadows and highlights. The editor computes one from the 8-bit
// sRGB picture of every preview render.
#include <QImage>

#include <optional>
#include <vector>

#include "imaging/Bitmap.h"

namespace qf {

struct Histogram {
    // Bin i counts the pixels whose 8-bit value is i, divided by the largest
    // count among bins 1..254 (at least 1) and capped at 1, so the tallest
    // inner bin reaches 1 and a heavily clipped end bin does not flatten the
    // rest.
    std::vector<float> red, green, blue, luma;
    // More than 0.3 % of the pixel count in channel values at 0 (at 255),
    // the three channels' counts added.
    bool clippedShadows = false;
    bool clippedHighlights = false;

    bool operator==(const Histogram&) const = default;

    // Counted on a copy of at most 600 pixels on the long side (never
    // enlarged; each side at least 1), drawn over black without smoothing.
    // Luminance bin = (54 R + 183 G + 19 B) >> 8. Nothing when that copy
    // cannot be made. Any thread.
    static std::optional<Histogram> compute(const QImage& image);
    // The same for a bitmap (8-bit pixels are read in place; other formats
    // are first encoded to 8-bit sRGB).
    static std::optional<Histogram> compute(const imaging::Bitmap& bitmap);
};

}  // namespace qf
