#pragma once
// A small in-memory copy of an image as linear-light float RGBA (extended
// linear sRGB: no gamma, out-of-gamut colours below 0 or above 1), made for
// measuring rather than display. Rows run from the top of the image down.
// The photo analysis reads buffers of at most 640 pixels on the long side,
// the self-check, the agents and the RAW white-balance solve at most 480.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/Context.h"
#include "imaging/Image.h"

namespace qf {

// Red, green and blue as 64-bit floats.
using ColorTriple = std::array<double, 3>;

struct PixelBuffer {
    std::int64_t width = 0;   // at least 1 in a made buffer
    std::int64_t height = 0;
    std::vector<float> pixels;  // width × height × 4: red, green, blue, alpha (premultiplied)

    bool operator==(const PixelBuffer&) const = default;

    // The image moved to the origin, scaled by min(maxSide / long side, 1)
    // with the Lanczos filter, and rendered over (0, 0, ⌊s·w⌋, ⌊s·h⌋) (each
    // at least 1); what the scaled image does not cover stays 0. Nothing for
    // an image without a finite, non-empty extent or when scaling fails.
    // Any thread (the context may be shared).
    static std::optional<PixelBuffer> make(const imaging::Image& image, const imaging::Context& context,
                                           double maxSide);

    // The mean red, green and blue over the (2·radius + 1)² square centred
    // on the pixel at (x·width, y·height), x and y normalised from the top
    // left; the centre is clamped into the buffer and the square cut at its
    // edges. A negative radius counts as 0 and a non-finite coordinate as 0;
    // an empty buffer gives zeros.
    ColorTriple average(double x, double y, int radius) const;

    const float* pixel(std::int64_t x, std::int64_t y) const { return pixels.data() + (y * width + x) * 4; }
};

}  // namespace qf
