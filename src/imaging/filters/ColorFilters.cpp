/*
 * Turns per-pixel colour rules into pointwise graph nodes. Filters with numeric settings give an
 * empty image when one is not finite, and those with a neutral setting hand the input back for it
 * without adding a node. Simple rules go through colorFilter, which takes alpha out before the
 * rule and multiplies it back in afterwards. colorMatrix and vibrance also have vector paths for
 * opaque pixels; these must give the same values as the one-pixel rule, because one span can mix
 * both.
 */
#include "imaging/filters/ColorFilters.h"

#include <immintrin.h>

#include <array>
#include <cmath>

#include "imaging/ColorTransfer.h"
#include "imaging/graph/FastCurves.h"
#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using detail::f4;

namespace {

// NaN and both infinities fail the test, and one bad value is enough.
bool finite(std::initializer_list<double> v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// A colour filter: f maps the unpremultiplied pixel to the unpremultiplied result.
template <class F>
Image colorFilter(const char* name, const Image& in, F f, bool cheap = false) {
    // Checked here, before the extent is asked for, so filters that call this need no test of
    // their own.
    if (!in) return {};
    return Image(detail::makePointwise(name, in.extent(), {in.node()},
                                       detail::perPixel1([f](f4 p) { return detail::premul(f(detail::unpremul(p))); }),
                                       cheap));
}

// vibrance's rule on eight opaque pixels with AVX2: the same operations in
// the same order as its four-wide loop (no fused multiply-adds here), so
// the same values, with half the divisions' instructions.
#define QF_AVX2 __attribute__((target("avx2"), always_inline)) inline
// blendv takes the second operand where the mask's sign bit is set, so the arguments are swapped
// here to read as mask ? yes : no.
QF_AVX2 __m256 pick(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
// An ordered comparison: false when either side is NaN, as the scalar < is.
QF_AVX2 __m256 lt(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
QF_AVX2 __m256 k(float v) { return _mm256_set1_ps(v); }
// Works within each 128-bit half: joins the low two floats of a to the low two of c. highPairs
// does the same with the upper two.
QF_AVX2 __m256 lowPairs(__m256 a, __m256 c) {
    return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(c)));
}
QF_AVX2 __m256 highPairs(__m256 a, __m256 c) {
    return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(c)));
}

// Expects eight opaque pixels, since alpha is neither read nor divided out and is written as 1.
// Where the scalar rule branches, this works out each outcome for all lanes and picks one by mask.
// The loads and stores need no alignment.
__attribute__((target("avx2"))) void vibranceEight(const float* p, float* out, float amt) {
    // Four pairs of pixels to planes (lanes 0 2 4 6 1 3 5 7, undone on the
    // way out).
    const __m256 v0 = _mm256_loadu_ps(p), v1 = _mm256_loadu_ps(p + 8), v2 = _mm256_loadu_ps(p + 16),
                 v3 = _mm256_loadu_ps(p + 24);
    // t0 holds r0 r2 g0 g2 in its low half and r1 r3 g1 g3 in its high half; t2 holds the same for
    // pixels 4 to 7. Their low pairs give R as r0 r2 r4 r6, r1 r3 r5 r7.
    const __m256 t0 = _mm256_unpacklo_ps(v0, v1), t1 = _mm256_unpackhi_ps(v0, v1), t2 = _mm256_unpacklo_ps(v2, v3),
                 t3 = _mm256_unpackhi_ps(v2, v3);
    const __m256 R = lowPairs(t0, t2), G = highPairs(t0, t2), B = lowPairs(t1, t3);
    const __m256 zero = _mm256_setzero_ps(), unit = _mm256_set1_ps(1.0f);
    // The operand order copies std::max and std::min, so ties and NaN pick the same operand as in
    // the scalar rule.
    const __m256 gb = pick(lt(G, B), B, G), mx = pick(lt(R, gb), gb, R);
    const __m256 bg = pick(lt(B, G), B, G), mn = pick(lt(bg, R), bg, R);
    // Marks pixels that stay as they are: no channel above zero, or all three equal. The divisions
    // by mx and d below can give infinities or NaN in these lanes, and the final picks discard
    // them. The unordered compare also marks a NaN maximum, like !(mx > 0).
    const __m256 keep = _mm256_or_ps(_mm256_cmp_ps(mx, zero, _CMP_NGT_UQ), _mm256_cmp_ps(mx, mn, _CMP_EQ_OQ));
    __m256 s = _mm256_div_ps(_mm256_sub_ps(mx, mn), mx);
    // A negative channel can push s past 1: a maximum of 0.5 and a minimum of −0.1 give 1.2.
    s = pick(lt(s, zero), zero, pick(lt(unit, s), unit, s));
    __m256 w = _mm256_mul_ps(_mm256_sub_ps(unit, s), _mm256_sub_ps(unit, s));
    // Only a positive amount treats hues near 25° specially; a negative one acts on all hues
    // alike.
    if (amt > 0) {
        const __m256 d = _mm256_sub_ps(mx, mn);
        const __m256 t = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(G, B), d), k(6));
        // Wraps t from 5..7 back to a hue that starts at 0: t = 6.5 becomes 0.5, or 30°.
        const __m256 h0 = _mm256_mul_ps(k(60), pick(_mm256_cmp_ps(t, k(6), _CMP_GE_OQ), _mm256_sub_ps(t, k(6)), t));
        const __m256 h1 = _mm256_mul_ps(k(60), _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(B, R), d), k(2)));
        const __m256 h2 = _mm256_mul_ps(k(60), _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(R, G), d), k(4)));
        // Red is tested before green, so a tie for the maximum takes the same formula as the
        // scalar if chain.
        const __m256 h = pick(_mm256_cmp_ps(mx, R, _CMP_EQ_OQ), h0, pick(_mm256_cmp_ps(mx, G, _CMP_EQ_OQ), h1, h2));
        __m256 dist = _mm256_sub_ps(h, k(25));
        // Flipping the sign bit of negative lanes gives the absolute value.
        dist = pick(lt(dist, zero), _mm256_xor_ps(dist, k(-0.0f)), dist);
        // Distance the short way round the circle: hue 350 is 325 from 25, so the other way, 35,
        // is taken.
        const __m256 other = _mm256_sub_ps(k(360), dist);
        dist = pick(lt(other, dist), other, dist);
        __m256 u = _mm256_div_ps(_mm256_sub_ps(dist, k(25)), k(40.0f - 25.0f));
        // A NaN fails the greater-than test and becomes 0.
        u = pick(_mm256_cmp_ps(u, zero, _CMP_GT_OQ), pick(lt(u, unit), u, unit), zero);
        const __m256 step = _mm256_mul_ps(_mm256_mul_ps(u, u), _mm256_sub_ps(k(3), _mm256_mul_ps(k(2), u)));
        // The factor is 0.5 up to 25° away from hue 25 and 1 from 40° on. At 32.5° away u is 0.5,
        // the step is 0.5 and the factor 0.75.
        w = _mm256_mul_ps(w, _mm256_sub_ps(unit, _mm256_mul_ps(k(0.5f), _mm256_sub_ps(unit, step))));
    }
    const __m256 l = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(k(0.2126f), R), _mm256_mul_ps(k(0.7152f), G)),
                                   _mm256_mul_ps(k(0.0722f), B));
    const __m256 gain = _mm256_add_ps(unit, _mm256_mul_ps(k(amt), w));
    const __m256 r = pick(keep, R, _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(R, l), gain)));
    const __m256 g = pick(keep, G, _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(G, l), gain)));
    const __m256 b = pick(keep, B, _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(B, l), gain)));
    // Undoes the plane order. rg0 is r0 g0 r2 g2, r1 g1 r3 g3 and ba0 pairs blue with 1 likewise,
    // so their low pairs are pixels 0 and 1 and their high pairs pixels 2 and 3.
    const __m256 rg0 = _mm256_unpacklo_ps(r, g), rg1 = _mm256_unpackhi_ps(r, g), ba0 = _mm256_unpacklo_ps(b, unit),
                 ba1 = _mm256_unpackhi_ps(b, unit);
    _mm256_storeu_ps(out, lowPairs(rg0, ba0));
    _mm256_storeu_ps(out + 8, highPairs(rg0, ba0));
    _mm256_storeu_ps(out + 16, lowPairs(rg1, ba1));
    _mm256_storeu_ps(out + 24, highPairs(rg1, ba1));
}
// colorMatrix's rule on opaque pixels, two to a vector with AVX2: the
// columns times each channel added in the same order as colorFilter's
// one-pixel rule, then premultiplied by the new alpha, so the same values.
// Pixels that are not opaque take `one`. Returns how many pixels it did.
__attribute__((target("avx2"))) int matrixPairs(const float* in, float* out, int n, const f4 (&columns)[5],
                                                void (*one)(const float*, float*, const f4 (&)[5])) {
    __m256 k[5];
    // Each column is copied into both halves, one for each pixel of the pair.
    for (int c = 0; c < 5; ++c) k[c] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&columns[c]));
    const __m256 cr = k[0], cg = k[1], cb = k[2], ca = k[3], bias = k[4];
    int i = 0;
    // An odd last pixel is left over; the returned count tells the caller where to go on.
    for (; i + 2 <= n; i += 2) {
        const float* p = in + 4 * i;
        // One pixel that is not opaque sends its whole pair to the scalar rule, because the vector
        // path does not divide alpha out.
        if (p[3] != 1 || p[7] != 1) {
            one(p, out + 4 * i, columns);
            one(p + 4, out + 4 * i + 4, columns);
            continue;
        }
        const __m256 c = _mm256_loadu_ps(p);
        // Each permute repeats one channel across its own pixel: 0x00 red, 0x55 green, 0xAA blue,
        // 0xFF alpha. The additions keep the scalar order because floating-point sums depend on
        // it.
        const __m256 r = _mm256_add_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(cr, _mm256_permute_ps(c, 0x00)),
                                                      _mm256_mul_ps(cg, _mm256_permute_ps(c, 0x55))),
                                        _mm256_mul_ps(cb, _mm256_permute_ps(c, 0xAA))),
                          _mm256_mul_ps(ca, _mm256_permute_ps(c, 0xFF))),
            bias);
        const __m256 a = _mm256_permute_ps(r, 0xFF);
        // The product leaves alpha squared in lanes 3 and 7; mask 0x88 puts the plain alpha back
        // there.
        _mm256_storeu_ps(out + 4 * i, _mm256_blend_ps(_mm256_mul_ps(r, a), a, 0x88));
    }
    return i;
}
#undef QF_AVX2

// The processor is asked once and the answer kept. The AVX2 functions may be called only when this
// is true, as their instructions fault on a processor without them.
bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace

Image colorMatrix(const Image& input, const ColorMatrix& m) {
    for (const Vector4& v : {m.r, m.g, m.b, m.a, m.bias})
        if (!finite({v.x, v.y, v.z, v.w})) return {};
    // The default matrix counts as neutral, so no node is added for it.
    if (m == ColorMatrix{}) return input;
    // Columns: the output is c.r·(r.x, g.x, b.x, a.x) + c.g·(r.y, …) + … + bias.
    const f4 cr{m.r.x, m.g.x, m.b.x, m.a.x}, cg{m.r.y, m.g.y, m.b.y, m.a.y}, cb{m.r.z, m.g.z, m.b.z, m.a.z},
        ca{m.r.w, m.g.w, m.b.w, m.a.w}, bias{m.bias.x, m.bias.y, m.bias.z, m.bias.w};
    if (!input) return {};
    // colorFilter's rule, pixel by pixel where AVX2 is missing or the pixel
    // is not opaque. A few multiply-adds a pixel: computed again by each
    // reader (a local edit's clarity blur and the sharpening over it) rather
    // than kept at full size.
    static constexpr auto one = [](const float* p, float* o, const f4 (&k)[5]) {
        const f4 c = detail::unpremul(detail::load4(p));
        detail::store4(o, detail::premul(k[0] * c[0] + k[1] * c[1] + k[2] * c[2] + k[3] * c[3] + k[4]));
    };
    // The columns are captured by value, so the node does not depend on the caller's matrix. The
    // lambda one captures nothing and can therefore be passed to matrixPairs as a plain function
    // pointer.
    return Image(detail::makePointwise("colorMatrix", input.extent(), {input.node()},
                                       [columns = std::array<f4, 5>{cr, cg, cb, ca, bias}](
                                           const float* const* in, float* out, int, int, int n) {
                                           const f4(&k)[5] = *reinterpret_cast<const f4(*)[5]>(columns.data());
                                           // With AVX2 a span of 5 has 4 pixels done in pairs and
                                           // the last by the loop below; without it that loop
                                           // starts at 0 and does them all.
                                           int i = hasAvx2() ? matrixPairs(in[0], out, n, k, one) : 0;
                                           for (; i < n; ++i) one(in[0] + 4 * i, out + 4 * i, k);
                                       },
                                       true));
}

Image colorClamp(const Image& input, Vector4 lo, Vector4 hi) {
    if (!finite({lo.x, lo.y, lo.z, lo.w, hi.x, hi.y, hi.z, hi.w})) return {};
    const f4 l{lo.x, lo.y, lo.z, lo.w}, h{hi.x, hi.y, hi.z, hi.w};
    // Clamps alpha as well, and the colour is then premultiplied by the clamped alpha.
    return colorFilter("colorClamp", input, [=](f4 c) { return detail::vclamp(c, l, h); });
}

Image gammaAdjust(const Image& input, double power) {
    if (!finite({power})) return {};
    if (power == 1.0) return input;
    float p = static_cast<float>(power);
    return colorFilter("gammaAdjust", input, [p](f4 c) {
        // pow of a negative base with a fractional power is NaN, so the magnitude is raised and
        // the sign put back: −0.25 with power 0.5 gives −0.5.
        for (int k = 0; k < 3; ++k) c[k] = std::copysign(std::pow(std::fabs(c[k]), p), c[k]);
        return c;
    });
}

Image exposureAdjust(const Image& input, double ev) {
    if (!finite({ev})) return {};
    if (ev == 0) return input;
    // One stop doubles the light: ev 1 gives a gain of 2, ev −1 a gain of 0.5.
    float k = static_cast<float>(std::exp2(ev));
    if (!input) return {};
    const f4 gain{k, k, k, 1};
    // Scaling colour alone commutes with premultiplication: no round trip needed.
    return Image(detail::makePointwise("exposureAdjust", input.extent(), {input.node()},
                                       detail::perPixel1([gain](f4 p) { return p * gain; }), true));
}

Image colorControls(const Image& input, double saturation, double brightness, double contrast) {
    if (!finite({saturation, brightness, contrast})) return {};
    if (saturation == 1 && brightness == 0 && contrast == 1) return input;
    float s = static_cast<float>(saturation), b = static_cast<float>(brightness), k = static_cast<float>(contrast);
    // Cheap like the matrix: computed again by each reader, not kept.
    return colorFilter("colorControls", input, [=](f4 c) {
        float a = c[3];
        float l = detail::luma(c);
        // Moves each channel away from or towards the luma: s = 0 gives grey, s above 1 a stronger
        // colour.
        f4 r = l + (c - l) * s;
        // Brightness goes in before contrast, so contrast scales it too, around 0.5. With b = 0.1
        // and k = 2, a channel of 0.6 becomes (0.7 − 0.5)·2 + 0.5 = 0.9.
        r = (r + b - 0.5f) * k + 0.5f;
        // The arithmetic ran on all four lanes, so the saved alpha has to be put back.
        r[3] = a;
        return r;
    }, true);
}

Image vibrance(const Image& input, double amount) {
    if (!finite({amount})) return {};
    if (amount == 0) return input;
    if (!input) return {};
    float amt = static_cast<float>(amount);
    // The reference rule, which the two vector versions repeat step by step; a change here must be
    // made in all three.
    const auto one = [amt](f4 c) {
        float mx = std::max(c[0], std::max(c[1], c[2])), mn = std::min(c[0], std::min(c[1], c[2]));
        // Returning here also keeps mx and d from being zero in the divisions that follow.
        if (!(mx > 0) || mx == mn) return c;
        float s = std::clamp((mx - mn) / mx, 0.0f, 1.0f);
        // The less saturated a colour, the stronger the effect. For (0.8, 0.4, 0.4) s is 0.5 and w
        // 0.25; its hue 0 lies 25° from 25, which halves w to 0.125, so an amount of 0.4 gives a
        // gain of 1.05.
        float w = (1 - s) * (1 - s);
        if (amt > 0) {
            // Hue in degrees (HSV).
            float d = mx - mn, h;
            // (g − b)/d + 6 lies in 5..7, where fmod by 6 is one exact subtraction.
            if (mx == c[0]) {
                const float t = (c[1] - c[2]) / d + 6;
                h = 60 * (t >= 6 ? t - 6 : t);
            } else if (mx == c[1]) h = 60 * ((c[2] - c[0]) / d + 2);
            else h = 60 * ((c[0] - c[1]) / d + 4);
            float dist = std::fabs(h - 25);
            dist = std::min(dist, 360 - dist);
            w *= 1 - 0.5f * (1 - detail::smoothstep(25, 40, dist));
        }
        float l = detail::luma(c), a = c[3];
        f4 r = l + (c - l) * (1 + amt * w);
        r[3] = a;
        return r;
    };
    // Opaque pixels four at a time, a plane of each channel: every branch
    // of the pixel-by-pixel rule worked out and the one it takes chosen,
    // with the same arithmetic, so the values are the same. Groups with a
    // pixel that is not opaque take the rule one by one.
    return Image(detail::makePointwise(
        "vibrance", input.extent(), {input.node()}, [one, amt](const float* const* in, float* out, int, int, int n) {
            // Three loops share i, each going on where the one before stopped. With AVX2 a span of
            // 15 opaque pixels is done as 8, 4 and 3.
            const float* src = in[0];
            const f4 zero{0, 0, 0, 0}, unit{1, 1, 1, 1};
            int i = 0;
            if (hasAvx2())
                for (; i + 8 <= n; i += 8) {
                    const float* p = src + 4 * i;
                    if (p[3] != 1 || p[7] != 1 || p[11] != 1 || p[15] != 1 || p[19] != 1 || p[23] != 1 ||
                        p[27] != 1 || p[31] != 1) {
                        for (int k = 0; k < 8; ++k)
                            detail::store4(out + 4 * (i + k),
                                           detail::premul(one(detail::unpremul(detail::load4(p + 4 * k)))));
                        continue;
                    }
                    vibranceEight(p, out + 4 * i, amt);
                }
            for (; i + 4 <= n; i += 4) {
                const float* p = src + 4 * i;
                if (p[3] != 1 || p[7] != 1 || p[11] != 1 || p[15] != 1) {
                    for (int k = 0; k < 4; ++k)
                        detail::store4(out + 4 * (i + k), detail::premul(one(detail::unpremul(detail::load4(p + 4 * k)))));
                    continue;
                }
                // Gathers each channel of the four pixels into its own vector, so lane k belongs
                // to pixel k throughout.
                const f4 R{p[0], p[4], p[8], p[12]}, G{p[1], p[5], p[9], p[13]}, B{p[2], p[6], p[10], p[14]};
                // std::max(a, b) is (a < b ? b : a), std::min(a, b) is (b < a ? b : a).
                const f4 gb = G < B ? B : G, mx = R < gb ? gb : R;
                const f4 bg = B < G ? B : G, mn = bg < R ? bg : R;
                // Vector comparisons give lanes of all ones or all zeros, so ~ and | act as "not"
                // and "or" for each pixel. Negating mx > zero, rather than testing mx <= zero,
                // includes NaN.
                const auto keep = ~(mx > zero) | (mx == mn);
                f4 s = (mx - mn) / mx;
                s = s < zero ? zero : (unit < s ? unit : s);
                f4 w = (1 - s) * (1 - s);
                if (amt > 0) {
                    const f4 d = mx - mn;
                    const f4 t = (G - B) / d + 6;
                    const f4 h0 = 60 * (t >= 6 ? t - 6 : t), h1 = 60 * ((B - R) / d + 2), h2 = 60 * ((R - G) / d + 4);
                    const f4 h = mx == R ? h0 : (mx == G ? h1 : h2);
                    f4 dist = h - 25;
                    dist = dist < 0 ? -dist : dist;
                    const f4 other = 360 - dist;
                    dist = other < dist ? other : dist;
                    // The smoothstep from 25 to 40 written out; its cubic follows in the line that
                    // scales w.
                    f4 u = (dist - 25) / (40.0f - 25.0f);
                    u = u > zero ? (u < unit ? u : unit) : zero;
                    w *= 1 - 0.5f * (1 - u * u * (3 - 2 * u));
                }
                const f4 l = 0.2126f * R + 0.7152f * G + 0.0722f * B, gain = 1 + amt * w;
                const f4 r = keep ? R : l + (R - l) * gain, g = keep ? G : l + (G - l) * gain,
                         b = keep ? B : l + (B - l) * gain;
                // Alpha can be written as 1 because only wholly opaque groups get this far.
                for (int k = 0; k < 4; ++k) detail::store4(out + 4 * (i + k), f4{r[k], g[k], b[k], 1});
            }
            for (; i < n; ++i)
                detail::store4(out + 4 * i, detail::premul(one(detail::unpremul(detail::load4(src + 4 * i)))));
        }));
}

Image linearToSRGBToneCurve(const Image& input) {
    const srgb::Curves* cv = &srgb::curves();
    return colorFilter("linearToSRGB", input, [cv](f4 c) {
        f4 r = cv->encode4(c);
        // The curve is for colour only, so alpha is taken from the input pixel.
        r[3] = c[3];
        return r;
    });
}

Image sRGBToneCurveToLinear(const Image& input) {
    const srgb::Curves* cv = &srgb::curves();
    return colorFilter("sRGBToLinear", input, [cv](f4 c) {
        f4 r = cv->decode4(c);
        r[3] = c[3];
        return r;
    });
}

Image colorInvert(const Image& input) {
    return colorFilter("colorInvert", input, [](f4 c) {
        // Works on colour with alpha taken out, so 0.3 becomes 0.7 at any non-zero alpha. Nothing
        // is clamped: 1.2 becomes −0.2.
        f4 r = 1.0f - c;
        r[3] = c[3];
        return r;
    });
}

Image colorThreshold(const Image& input, double threshold) {
    if (!finite({threshold})) return {};
    float t = static_cast<float>(threshold);
    return colorFilter("colorThreshold", input, [t](f4 c) {
        f4 r;
        // Each channel is tested alone, and a value equal to the threshold gives 0.
        for (int k = 0; k < 3; ++k) r[k] = c[k] > t ? 1.0f : 0.0f;
        r[3] = c[3];
        return r;
    });
}

}  // namespace qf::imaging::filters
