/*
 * Builds a second bitmap by judging each pixel on its largest colour component; the input's alpha
 * plays no part.
 */
#include "model/editor/ClipOverlay.h"

#include <algorithm>
#include <cstdint>

namespace qf::ClipOverlay {

std::optional<imaging::Bitmap> make(const imaging::Bitmap& image) {
    using imaging::Bitmap;
    using imaging::PixelFormat;
    // The byte count is checked too, since the loop reads whole rows without further bounds tests.
    if (image.empty() || image.format != PixelFormat::RGBA8 ||
        image.bytes.size() < image.rowBytes() * static_cast<std::size_t>(image.height))
        return std::nullopt;
    Bitmap out(image.width, image.height, PixelFormat::RGBA8);
    // Zero bytes are transparent, so the loop writes only marked pixels.
    out.bytes.assign(out.rowBytes() * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.row<std::uint8_t>(y);
        std::uint8_t* o = out.row<std::uint8_t>(y);
        for (int x = 0; x < image.width; ++x, in += 4, o += 4) {
            // One high component is enough for red, but blue needs all three below 2: (255, 0, 0)
            // is marked, (0, 0, 2) is not.
            const std::uint8_t top = std::max({in[0], in[1], in[2]});
            if (top >= 254) {
                o[0] = 230, o[1] = 30, o[2] = 30, o[3] = 230;
            } else if (top < 2) {
                o[0] = 20, o[1] = 90, o[2] = 230, o[3] = 230;
            }
        }
    }
    return out;
}

}  // namespace qf::ClipOverlay
