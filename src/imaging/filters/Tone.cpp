#include "imaging/filters/Tone.h"

#include <cmath>
#include <memory>
#include <vector>

#include "imaging/ColorTransfer.h"
#include "imaging/filters/Blur.h"
#include "imaging/graph/FastCurves.h"
#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

// Scales each pixel's colour by the gain its local brightness calls for;
// `blurred` says the second input is the blurred image (else the pixels
// steer themselves). The gain, a function of the linear base luminance, is
// tabulated once.
struct ToneSpan {
    static constexpr int kSize = 4096;
    std::shared_ptr<const std::vector<float>> gain;  // kSize + 2 entries over 0..1
    bool blurred;

    ToneSpan(float shadow, float highlight, bool blurred_) : blurred(blurred_) {
        auto g = std::make_shared<std::vector<float>>(kSize + 2);
        for (int i = 0; i < kSize + 2; ++i) {
            float e = static_cast<float>(srgb::encodeExact(std::min(1.0, double(i) / kSize)));
            (*g)[i] = std::exp2(shadow * (1 - smoothstep(0.0f, 0.6f, e)) - highlight * smoothstep(0.5f, 1.0f, e));
        }
        gain = std::move(g);
    }

    void operator()(const float* const* in, float* out, int, int, int n) const {
        const float* p = in[0];
        const float* b = blurred ? in[1] : in[0];
        const float* g = gain->data();
        for (int i = 0; i < n; ++i) {
            const float* q = b + 4 * i;
            float a = q[3];
            float l = 0.2126f * q[0] + 0.7152f * q[1] + 0.0722f * q[2];
            l = a == 1.0f ? l : (a > 0 ? l / a : 0.0f);
            l = l > 0 ? (l < 1 ? l : 1) : 0;
            float k = UnitCurves::read(g, kSize, l);
            const float* s = p + 4 * i;
            float* d = out + 4 * i;
            d[0] = s[0] * k, d[1] = s[1] * k, d[2] = s[2] * k, d[3] = s[3];
        }
    }
};

}  // namespace

Image highlightShadowAdjust(const Image& input, double radius, double shadowAmount, double highlightAmount) {
    if (!input || !std::isfinite(radius) || !std::isfinite(shadowAmount) || !std::isfinite(highlightAmount) ||
        radius < 0)
        return {};
    if (shadowAmount == 0 && highlightAmount == 1) return input;
    ToneSpan span(1.5f * static_cast<float>(shadowAmount), 1.5f * (1 - static_cast<float>(highlightAmount)), radius >= 0.5);
    if (!span.blurred) return Image(makePointwise("highlightShadow", input.extent(), {input.node()}, span));
    // The luminance of a blur is the blur of the luminance.
    Image local = gaussianBlurKeepingEdges(input, radius);
    // A table lookup a pixel: computed again by each reader (the clarity
    // blur and the steps after it) rather than kept at full size.
    return Image(makePointwise("highlightShadow", input.extent(), {input.node(), local.node()}, span, true));
}

Image vignetteEffect(const Image& input, Point center, double radius, double intensity, double falloff) {
    if (!input || !std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) ||
        !std::isfinite(intensity) || !std::isfinite(falloff))
        return {};
    if (intensity == 0) return input;
    float cx = static_cast<float>(center.x), cy = static_cast<float>(center.y);
    float r0 = static_cast<float>(std::max(radius, 0.0)), r1 = r0 * (1 + static_cast<float>(std::max(falloff, 0.0)));
    float k = static_cast<float>(intensity);
    float r0sq = r0 * r0, r1sq = r1 * r1, inv = r1 > r0 ? 1.0f / (r1 - r0) : 0.0f;
    return Image(makePointwise("vignetteEffect", input.extent(), {input.node()},
                               [=](const float* const* in, float* out, int x, int y, int n) {
                                   const float* p = in[0];
                                   float dy = static_cast<float>(y) + 0.5f - cy, dy2 = dy * dy;
                                   for (int i = 0; i < n; ++i) {
                                       float dx = static_cast<float>(x + i) + 0.5f - cx, d2 = dx * dx + dy2;
                                       float m = 1.0f;
                                       if (d2 >= r1sq) {
                                           m = d2 > r0sq || r1 > r0 ? 1 - k : 1.0f;
                                       } else if (d2 > r0sq) {
                                           float t = (std::sqrt(d2) - r0) * inv;
                                           m = 1 - k * t * t * (3 - 2 * t);
                                       }
                                       out[4 * i] = p[4 * i] * m, out[4 * i + 1] = p[4 * i + 1] * m;
                                       out[4 * i + 2] = p[4 * i + 2] * m, out[4 * i + 3] = p[4 * i + 3];
                                   }
                               }));
}

}  // namespace qf::imaging::filters
