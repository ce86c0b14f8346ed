/*
 * Per-pixel arithmetic for two jobs: evening out a blur that was weighted by a mask, and rating
 * how far a pixel's hue falls in the fringe colours. normDiv reads weighted colour and mask as two
 * inputs, while withMaskAlpha packs them into one pixel for normDivPacked to divide after the
 * blur. fringeHue shares no state with these and binds its hue windows into a new kernel per call.
 */
#include "engine/render/Kernels.h"

#include <algorithm>
#include <cmath>

namespace qf::Kernels {

using imaging::ColorKernel;
using imaging::Pixel;
using imaging::Point;

const ColorKernel& normDiv() {
    static const ColorKernel kernel = ColorKernel::perPixel<2>("normDiv", [](Point, const Pixel& a, const Pixel& m) {
        // The floor keeps the quotient finite where the mask fades to zero: colour 0.0005 over
        // mask 0.001 gives 0.25, not 0.5.
        float d = std::max(m.r, 0.002f);
        return Pixel{a.r / d, a.g / d, a.b / d, 1.0f};
    });
    return kernel;
}

const ColorKernel& withMaskAlpha() {
    static const ColorKernel kernel = ColorKernel::perPixel<2>(
        "withMaskAlpha", [](Point, const Pixel& w, const Pixel& m) { return Pixel{w.r, w.g, w.b, m.r}; });
    return kernel;
}

const ColorKernel& normDivPacked() {
    static const ColorKernel kernel = ColorKernel::perPixel<1>("normDivPacked", [](Point, const Pixel& a) {
        float d = std::max(a.a, 0.002f);
        return Pixel{a.r / d, a.g / d, a.b / d, 1.0f};
    });
    return kernel;
}

namespace {

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

ColorKernel fringeHue(double prLo, double prHi, double prStrength, double grLo, double grHi, double grStrength) {
    const float p0 = float(prLo), p1 = float(prHi), ps = float(prStrength);
    const float g0 = float(grLo), g1 = float(grHi), gs = float(grStrength);
    return ColorKernel::perPixel<1>("fringeHue", [=](Point, const Pixel& px) {
        const float r = std::pow(std::max(px.r, 0.0f), 1 / 2.2f);
        const float g = std::pow(std::max(px.g, 0.0f), 1 / 2.2f);
        const float b = std::pow(std::max(px.b, 0.0f), 1 / 2.2f);
        const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
        const float chroma = mx - mn;
        float h = 0;
        // Near-grey pixels keep hue 0, which avoids dividing by a tiny chroma. Magenta (1, 0, 1)
        // gives −1, then −1/6, and wraps to about 0.83.
        if (chroma > 0.0001f) {
            if (mx == r) h = (g - b) / chroma;
            else if (mx == g) h = 2 + (b - r) / chroma;
            else h = 4 + (r - g) / chroma;
            h /= 6;
            if (h < 0) h += 1;
        }
        const float colourful = smoothstep(0.03f, 0.12f, chroma);
        // Full weight between the window's ends, fading to zero 0.025 outside them: a start of
        // 0.75 begins to count at 0.725.
        const float wp = smoothstep(p0 - 0.025f, p0, h) * (1 - smoothstep(p1, p1 + 0.025f, h)) * ps;
        const float wg = smoothstep(g0 - 0.025f, g0, h) * (1 - smoothstep(g1, g1 + 0.025f, h)) * gs;
        const float v = std::max(wp, wg) * colourful;
        return Pixel{v, v, v, 1.0f};
    });
}

}  // namespace qf::Kernels
