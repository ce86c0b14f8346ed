#include "imaging/filters/Tone.h"

#include <cmath>

#include "imaging/ColorTransfer.h"
#include "imaging/filters/Blur.h"
#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

float smoothstep(float e0, float e1, float x) {
    if (e1 <= e0) return x >= e1 ? 1.0f : 0.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The colour gain for a local brightness (linear luminance of the base).
struct ToneGain {
    float shadow, highlight;  // stops at full weight
    float operator()(float baseLuminance) const {
        float b = srgb::encode(std::clamp(baseLuminance, 0.0f, 1.0f));
        float stops = shadow * (1 - smoothstep(0.0f, 0.6f, b)) - highlight * smoothstep(0.5f, 1.0f, b);
        return std::exp2(stops);
    }
};

}  // namespace

Image highlightShadowAdjust(const Image& input, double radius, double shadowAmount, double highlightAmount) {
    if (!input || !std::isfinite(radius) || !std::isfinite(shadowAmount) || !std::isfinite(highlightAmount) ||
        radius < 0)
        return {};
    if (shadowAmount == 0 && highlightAmount == 1) return input;
    ToneGain gain{1.5f * static_cast<float>(shadowAmount), 1.5f * (1 - static_cast<float>(highlightAmount))};
    auto apply = [gain](f4 p, float base) {
        float g = gain(base);
        return p * f4{g, g, g, 1};
    };
    if (radius < 0.5) {
        return Image(makePointwise("highlightShadow", input.extent(), {input.node()}, perPixel1([apply](f4 p) {
                                       return apply(p, luma(unpremul(p)));
                                   })));
    }
    // The luminance of a blur is the blur of the luminance.
    Image base = input.extent().isInfinite() ? input : input.clampedToExtent();
    Image local = gaussianBlur(base, radius).cropped(input.extent());
    return Image(makePointwise("highlightShadow", input.extent(), {input.node(), local.node()},
                               perPixel2([apply](f4 p, f4 b) { return apply(p, luma(unpremul(b))); })));
}

Image vignetteEffect(const Image& input, Point center, double radius, double intensity, double falloff) {
    if (!input || !std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) ||
        !std::isfinite(intensity) || !std::isfinite(falloff))
        return {};
    if (intensity == 0) return input;
    float cx = static_cast<float>(center.x), cy = static_cast<float>(center.y);
    float r0 = static_cast<float>(std::max(radius, 0.0)), r1 = r0 * (1 + static_cast<float>(std::max(falloff, 0.0)));
    float k = static_cast<float>(intensity);
    return Image(makePointwise("vignetteEffect", input.extent(), {input.node()},
                               perPixelAt1([=](float x, float y, f4 p) {
                                   float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                                   float t = r1 > r0 ? smoothstep(r0, r1, d) : (d > r0 ? 1.0f : 0.0f);
                                   float m = 1 - k * t;
                                   return p * f4{m, m, m, 1};
                               })));
}

}  // namespace qf::imaging::filters
