/*
 * Decodes sRGB-encoded colour components to linear light, leaving alpha as given.
 */
#include "imaging/Pixel.h"

#include "imaging/ColorTransfer.h"

namespace qf::imaging {

Color Color::fromSRGB(float r, float g, float b, float a) {
    return {srgb::decode(r), srgb::decode(g), srgb::decode(b), a};
}

}  // namespace qf::imaging
