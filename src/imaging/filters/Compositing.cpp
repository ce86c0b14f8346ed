/*
 * Builds graph nodes that combine images pixel by pixel on premultiplied values. The two-image
 * operations pass a small per-pixel function through unionOf and binary into a pointwise node.
 * Most blend modes wrap their colour function in separable, which does the alpha weighting;
 * luminosity mixes channels and composites by itself. Masked blending has its own node class,
 * because it also reports which spans can be taken straight from the background. An empty input
 * image gives an empty result.
 */
#include "imaging/filters/Compositing.h"

#include <xmmintrin.h>

#include <cmath>

#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using detail::f4;
using detail::load4;
using detail::store4;

namespace {

// The node order {a, b} fixes the argument order of f: the input arrives as s, the background as
// d.
Image binary(const char* name, const Image& a, const Image& b, Rect extent, auto f) {
    if (!a || !b) return {};
    return Image(detail::makePointwise(name, extent, {a.node(), b.node()}, detail::perPixel2(f)));
}

Image unionOf(const char* name, const Image& a, const Image& b, auto f) {
    // Needed although binary tests again: the extents are read while its arguments are worked out,
    // before its own test runs.
    if (!a || !b) return {};
    return binary(name, a, b, a.extent().united(b.extent()), f);
}

// The separable blend formula around B(cb, cs) on unpremultiplied colours;
// `blend` works on all channels at once (f4).
template <class B>
f4 separable(f4 s, f4 d, B blend) {
    float as = s[3], ab = d[3];
    f4 cs = detail::unpremul(s), cb = detail::unpremul(d);
    // s and d already carry their alpha, so only the blend term is weighted by as · ab. With both
    // alphas 0.5 the weights are 0.5, 0.5 and 0.25, and alpha comes out as 0.75.
    f4 r = (1 - ab) * s + (1 - as) * d + (as * ab) * blend(cb, cs);
    // Overwrites whatever the blend function left in the fourth lane, so those functions need not
    // care about alpha.
    r[3] = as + ab - as * ab;
    return r;
}

// Lanes that are negative or NaN become 0 before the root. Callers choose between lanes only
// afterwards, so the root also runs on lanes whose result is dropped.
inline f4 vsqrt(f4 v) { return __builtin_ia32_sqrtps(v > 0 ? v : f4{}); }

}  // namespace

Image sourceOverCompositing(const Image& input, const Image& background) {
    return unionOf("sourceOver", input, background, [](f4 s, f4 d) { return s + d * (1.0f - s[3]); });
}

Image multiplyCompositing(const Image& input, const Image& background) {
    return unionOf("multiply", input, background,
                   [](f4 s, f4 d) {
                       // s · d equals as · ab · cs · cb, so the product term needs no
                       // unpremultiplying.
                       f4 r = s * (1.0f - d[3]) + d * (1.0f - s[3]) + s * d;
                       r[3] = s[3] + d[3] - s[3] * d[3];
                       return r;
                   });
}

Image maximumCompositing(const Image& input, const Image& background) {
    return unionOf("maximum", input, background, [](f4 s, f4 d) { return detail::vmax(s, d); });
}

Image minimumCompositing(const Image& input, const Image& background) {
    // Where only one image has pixels the other counts as zeros, so positive values become
    // transparent there, though the extent is still the union.
    return unionOf("minimum", input, background, [](f4 s, f4 d) { return detail::vmin(s, d); });
}

Image additionCompositing(const Image& input, const Image& background) {
    return unionOf("addition", input, background, [](f4 s, f4 d) { return s + d; });
}

Image subtractBlendMode(const Image& input, const Image& background) {
    // The blend function takes the backdrop first, unlike the outer function: cb 0.8 and cs 0.3
    // give 0.5, not −0.5.
    return unionOf("subtract", input, background,
                   [](f4 s, f4 d) { return separable(s, d, [](f4 cb, f4 cs) { return cb - cs; }); });
}

Image divideBlendMode(const Image& input, const Image& background) {
    return unionOf("divide", input, background, [](f4 s, f4 d) {
        return separable(s, d, [](f4 cb, f4 cs) {
            f4 r;
            for (int k = 0; k < 3; ++k) r[k] = cs[k] > 0 ? cb[k] / cs[k] : (cb[k] > 0 ? 1.0f : 0.0f);
            // r starts uninitialised and separable computes with all four lanes, so this one needs
            // a value too.
            r[3] = 0;
            return r;
        });
    });
}

Image differenceBlendMode(const Image& input, const Image& background) {
    return unionOf("difference", input, background, [](f4 s, f4 d) {
        return separable(s, d, [](f4 cb, f4 cs) {
            f4 v = cb - cs;
            return v < 0 ? -v : v;
        });
    });
}

Image softLightBlendMode(const Image& input, const Image& background) {
    return unionOf("softLight", input, background, [](f4 s, f4 d) {
        return separable(s, d, [](f4 cb, f4 cs) {
            f4 dark = cb - (1 - 2 * cs) * cb * (1 - cb);
            // The two pieces meet at 0.25: the polynomial gives ((4 − 12) · 0.25 + 4) · 0.25 =
            // 0.5, which is also the root.
            f4 D = cb <= 0.25f ? ((16 * cb - 12) * cb + 4) * cb : vsqrt(cb);
            f4 light = cb + (2 * cs - 1) * (D - cb);
            // Both results exist for every lane and the choice is per channel. At cs = 0.5 both
            // equal cb, so there is no step.
            return cs <= 0.5f ? dark : light;
        });
    });
}

Image luminosityBlendMode(const Image& input, const Image& background) {
    return unionOf("luminosity", input, background, [](f4 s, f4 d) {
        float as = s[3], ab = d[3];
        f4 cs = detail::unpremul(s), cb = detail::unpremul(d);
        auto lum = [](f4 c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; };
        // Adding one number to all channels moves the luminance and keeps the differences between
        // channels.
        f4 c = cb + (lum(cs) - lum(cb));
        float l = lum(c), n = std::min(c[0], std::min(c[1], c[2]));
        if (n < 0) {
            // Pulls the colour towards its luminance until the lowest channel is 0. With l = 0.3
            // and n = −0.1 the factor is 0.75, and 0.3 − 0.4 · 0.75 = 0. Here l > 0 > n, so the
            // divisor is positive.
            if (l > 0) c = l + (c - l) * (l / (l - n));
            else c = f4{0, 0, 0, 0};
        }
        f4 r;
        for (int k = 0; k < 3; ++k) r[k] = (1 - ab) * s[k] + (1 - as) * d[k] + as * ab * c[k];
        r[3] = as + ab - as * ab;
        return r;
    });
}

namespace {

// The weight of the input where the mask is m.
inline float maskWeight(f4 m) {
    const float k = detail::luma(m);
    // A NaN fails the first comparison and weighs 0, which gives the background.
    return k > 0 ? (k < 1 ? k : 1) : 0;
}

// Inputs: the input, the background, the mask[, a gate black wherever the
// mask is]. Where the mask's weight is 0 the result is the background
// itself, so spans of black mask or gate (most of a frame under a
// retouch's mask) hand the background on untouched.
class BlendWithMaskNode final : public detail::Node {
public:
    BlendWithMaskNode(Rect extent, std::vector<detail::NodePtr> inputs) : Node(extent, std::move(inputs)) {}
    detail::NodeKind kind() const override { return detail::NodeKind::Pointwise; }
    const char* name() const override { return "blendWithMask"; }
    // The gate is never read here; it only serves blackSpan, so it cannot change a computed pixel.
    void computeSpan(const float* const* in, float* out, int, int, int n) const override {
        const float *a = in[0], *b = in[1], *c = in[2];
        int i = 0;
        // Four masks' weights at once, each lane through maskWeight's
        // products, sum and clamp in its order.
        const __m128 kR = _mm_set1_ps(0.2126f), kG = _mm_set1_ps(0.7152f), kB = _mm_set1_ps(0.0722f);
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
        for (; i + 4 <= n; i += 4) {
            __m128 r = _mm_loadu_ps(c + 4 * i), g = _mm_loadu_ps(c + 4 * i + 4), bl = _mm_loadu_ps(c + 4 * i + 8),
                   al = _mm_loadu_ps(c + 4 * i + 12);
            // Turns four RGBA pixels into one register per channel; the alpha register goes
            // unused.
            _MM_TRANSPOSE4_PS(r, g, bl, al);
            const __m128 k = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kR, r), _mm_mul_ps(kG, g)), _mm_mul_ps(kB, bl));
            const __m128 below = _mm_cmplt_ps(k, one);
            const __m128 capped = _mm_or_ps(_mm_and_ps(below, k), _mm_andnot_ps(below, one));
            alignas(16) float w[4];
            // A NaN fails this comparison as well and gives 0, matching maskWeight. If the two
            // paths differed, a pixel's value would depend on its position in the span.
            _mm_store_ps(w, _mm_and_ps(_mm_cmpgt_ps(k, zero), capped));
            for (int j = 0; j < 4; ++j) {
                const f4 s = load4(a + 4 * (i + j)), d = load4(b + 4 * (i + j));
                // For finite pixels a weight of 0 returns d exactly, so computing a black span and
                // passing the background on agree.
                store4(out + 4 * (i + j), d + (s - d) * w[j]);
            }
        }
        for (; i < n; ++i) {
            const f4 s = load4(a + 4 * i), d = load4(b + 4 * i);
            store4(out + 4 * i, d + (s - d) * maskWeight(load4(c + 4 * i)));
        }
    }
    // Must name the input that blackSpan expects: the gate when there is one, otherwise the mask.
    int maskInput() const override { return inputs.size() > 3 ? 3 : 2; }
    int passInput() const override { return 1; }
    // A gate outlines a held mask that is mostly black (skin).
    bool sparseMask() const override { return inputs.size() > 3; }
    bool blackSpan(const float* m, int n) const override {
        if (inputs.size() > 3) {
            // The gate: opaque black, which a mask multiplied by it (or by
            // its scaled copy) is too; a transparent pixel is not.
            for (int i = 0; i < n; ++i)
                if (m[4 * i] != 0 || m[4 * i + 1] != 0 || m[4 * i + 2] != 0 || m[4 * i + 3] != 1) return false;
            return true;
        }
        for (int i = 0; i < n; ++i)
            if (maskWeight(load4(m + 4 * i)) != 0) return false;
        return true;
    }
};

}  // namespace

Image blendWithMask(const Image& input, const Image& background, const Image& mask) {
    if (!input || !background || !mask) return {};
    // Beyond the mask the weight is 0, so the input adds area only where the mask reaches. In one
    // dimension, background 0–100, input 50–200 and mask 0–150 give 0–150.
    Rect e = background.extent().united(input.extent().intersected(mask.extent()));
    return Image(std::make_shared<BlendWithMaskNode>(e, std::vector<detail::NodePtr>{input.node(), background.node(), mask.node()}));
}

Image blendWithMask(const Image& input, const Image& background, const Image& mask, const Image& gate) {
    if (!gate) return blendWithMask(input, background, mask);
    if (!input || !background || !mask) return {};
    Rect e = background.extent().united(input.extent().intersected(mask.extent()));
    return Image(std::make_shared<BlendWithMaskNode>(
        e, std::vector<detail::NodePtr>{input.node(), background.node(), mask.node(), gate.node()}));
}

Image dissolveTransition(const Image& input, const Image& target, double time) {
    // Infinite times are refused too, although the clamp below could handle them; a NaN would pass
    // through it.
    if (!std::isfinite(time)) return {};
    float t = static_cast<float>(std::clamp(time, 0.0, 1.0));
    return unionOf("dissolve", input, target, [t](f4 s, f4 d) { return s + (d - s) * t; });
}

}  // namespace qf::imaging::filters
