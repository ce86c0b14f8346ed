#include "engine/restore/RestoreKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "imaging/ColorTransfer.h"

namespace qf::Kernels {

using imaging::ColorKernel;
namespace srgb = imaging::srgb;
using imaging::Pixel;
using imaging::Point;

namespace {

using imaging::luminance;

Pixel grey(float v) { return {v, v, v, 1.0f}; }

}  // namespace

namespace {

// The tone curve's powers as tables on the float's bits (OctaveTable) over
// 2^-24 .. 2^8, made once for each kernel: every pixel would otherwise take
// up to five calls of std::pow. Values outside the tables take the formula.
constexpr int kLowOctave = -24, kHighOctave = 8;

// The bent luminance: l in a gamma-2.2 domain moved towards an S-curve.
float bent(float l, float bend) {
    const float pl = std::pow(std::max(l, 0.0f), 1 / 2.2f);
    const float s = pl * pl * (3 - 2 * pl);
    return std::pow(std::clamp(pl + (s - pl) * bend, 0.0f, 1.0f), 2.2f);
}

struct ToneTables {
    std::optional<srgb::OctaveTable> power[3];
    std::optional<srgb::OctaveTable> bent;
};

// restoreTone's rule eight pixels at a time with AVX2, the same operations
// in the same order as its four-wide loop (these functions are not compiled
// with fused multiply-adds), so the same values: half the instructions for
// the tables' lookups, which gather their samples instead of loading them
// one lane at a time. Returns how many pixels it did (a multiple of 8).
#define QF_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Eight lanes of v through the table where they lie inside it (2^-24 ..
// 2^8), through `exact` one at a time elsewhere.
template <class Exact>
QF_AVX2 __m256 tableOr(const srgb::OctaveTable& table, __m256 v, const Exact& exact) {
    const __m256 lo = _mm256_set1_ps(0x1p-24f);
    const __m256 inside = _mm256_and_ps(_mm256_cmp_ps(v, lo, _CMP_GE_OQ), _mm256_cmp_ps(v, _mm256_set1_ps(0x1p8f), _CMP_LT_OQ));
    const __m256i bits = _mm256_castps_si256(_mm256_blendv_ps(lo, v, inside));
    __m256 r = table.lookup8(bits);
    const int outside = ~_mm256_movemask_ps(inside) & 0xFF;
    if (outside) {
        alignas(32) float rv[8], vv[8];
        _mm256_store_ps(rv, r);
        _mm256_store_ps(vv, v);
        for (int k = 0; k < 8; ++k)
            if (outside & (1 << k)) rv[k] = exact(vv[k]);
        r = _mm256_load_ps(rv);
    }
    return r;
}

__attribute__((target("avx2"))) int restoreToneAvx2(const ToneTables& tables, const std::array<float, 3>& gam,
                                                    float bend, const Pixel* px, Pixel* out, int count) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), floor = _mm256_set1_ps(0.0001f);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // Four pairs of pixels to planes (lanes in the order 0 2 4 6 1 3 5 7,
        // undone on the way out).
        const float* q = &px[i].r;
        const __m256 v0 = _mm256_loadu_ps(q), v1 = _mm256_loadu_ps(q + 8), v2 = _mm256_loadu_ps(q + 16),
                     v3 = _mm256_loadu_ps(q + 24);
        const __m256 t0 = _mm256_unpacklo_ps(v0, v1), t1 = _mm256_unpackhi_ps(v0, v1), t2 = _mm256_unpacklo_ps(v2, v3),
                     t3 = _mm256_unpackhi_ps(v2, v3);
        __m256 c[3] = {_mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2))),
                       _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2))),
                       _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)))};
        const __m256 alpha = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
        for (int ch = 0; ch < 3; ++ch) {
            // c < 0 ? 0 : c (NaN kept).
            c[ch] = _mm256_blendv_ps(c[ch], zero, _mm256_cmp_ps(c[ch], zero, _CMP_LT_OQ));
            if (tables.power[ch])
                c[ch] = tableOr(*tables.power[ch], c[ch], [g = gam[ch]](float v) { return std::pow(v, g); });
        }
        const __m256 l = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(imaging::kLumaR), c[0]),
                                                     _mm256_mul_ps(_mm256_set1_ps(imaging::kLumaG), c[1])),
                                       _mm256_mul_ps(_mm256_set1_ps(imaging::kLumaB), c[2]));
        __m256 nl;
        if (bend == 0) {
            // std::clamp(l, 0, 1): l < 0 ? 0 : (1 < l ? 1 : l).
            nl = _mm256_blendv_ps(_mm256_blendv_ps(l, one, _mm256_cmp_ps(one, l, _CMP_LT_OQ)), zero,
                                  _mm256_cmp_ps(l, zero, _CMP_LT_OQ));
        } else {
            nl = tableOr(*tables.bent, l, [bend](float v) { return bent(v, bend); });
        }
        const __m256 k = _mm256_div_ps(nl, _mm256_blendv_ps(l, floor, _mm256_cmp_ps(l, floor, _CMP_LT_OQ)));
        const __m256 r = _mm256_mul_ps(c[0], k), g = _mm256_mul_ps(c[1], k), b = _mm256_mul_ps(c[2], k);
        // Planes back to pixels.
        const __m256 rg0 = _mm256_unpacklo_ps(r, g), rg1 = _mm256_unpackhi_ps(r, g), ba0 = _mm256_unpacklo_ps(b, alpha),
                     ba1 = _mm256_unpackhi_ps(b, alpha);
        float* o = &out[i].r;
        _mm256_storeu_ps(o, _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(rg0), _mm256_castps_pd(ba0))));
        _mm256_storeu_ps(o + 8, _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(rg0), _mm256_castps_pd(ba0))));
        _mm256_storeu_ps(o + 16, _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(rg1), _mm256_castps_pd(ba1))));
        _mm256_storeu_ps(o + 24, _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(rg1), _mm256_castps_pd(ba1))));
    }
    return i;
}
#undef QF_AVX2

bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace

ColorKernel restoreTone(std::array<float, 3> gam, float bend) {
    // The contrast step has no gammas and the yellow step no bend: each skips
    // the powers the other needs (a power of 1 is the value itself; without a
    // bend the curve gives back min(l, 1)).
    auto tables = std::make_shared<ToneTables>();
    for (int i = 0; i < 3; ++i)
        if (gam[i] != 1)
            tables->power[i].emplace(kLowOctave, kHighOctave,
                                     [g = double(gam[i])](double x) { return std::pow(x, g); });
    if (bend != 0)
        tables->bent.emplace(kLowOctave, kHighOctave, [bend](double l) { return double(bent(float(l), bend)); });
    // Four pixels at a time, a plane of each channel: the tables' lookups
    // and the scaling run on vectors, the rare value outside a table takes
    // the formula alone. The arithmetic is that of one pixel at a time.
    return ColorKernel("restoreTone", 1, [gam, bend, tables](const Pixel* const* in, Pixel* out, int count, int, int) {
        using f4 = srgb::OctaveTable::f4;
        const Pixel* px = in[0];
        const f4 zero{0, 0, 0, 0}, lo = {0x1p-24f, 0x1p-24f, 0x1p-24f, 0x1p-24f}, hi = {0x1p8f, 0x1p8f, 0x1p8f, 0x1p8f};
        const auto inTable4 = [&](f4 v) { return (v >= lo) & (v < hi); };
        const auto power = [&](int c, f4 v) {
            if (!tables->power[c]) return v;
            const auto inside = inTable4(v);
            const f4 safe = inside ? v : lo;
            f4 r = tables->power[c]->lookup4(safe);
            for (int k = 0; k < 4; ++k)
                if (!inside[k]) r[k] = std::pow(v[k], gam[c]);
            return r;
        };
        const auto curve = [&](f4 l) {
            if (bend == 0) {
                f4 r;
                for (int k = 0; k < 4; ++k) r[k] = std::clamp(l[k], 0.0f, 1.0f);
                return r;
            }
            const auto inside = inTable4(l);
            const f4 safe = inside ? l : lo;
            f4 r = tables->bent->lookup4(safe);
            for (int k = 0; k < 4; ++k)
                if (!inside[k]) r[k] = bent(l[k], bend);
            return r;
        };
        int i = hasAvx2() ? restoreToneAvx2(*tables, gam, bend, px, out, count) : 0;
        for (; i + 4 <= count; i += 4) {
            const Pixel* q = px + i;
            f4 c[3] = {f4{q[0].r, q[1].r, q[2].r, q[3].r}, f4{q[0].g, q[1].g, q[2].g, q[3].g},
                       f4{q[0].b, q[1].b, q[2].b, q[3].b}};
            for (int ch = 0; ch < 3; ++ch) c[ch] = power(ch, c[ch] < zero ? zero : c[ch]);
            const f4 l = imaging::kLumaR * c[0] + imaging::kLumaG * c[1] + imaging::kLumaB * c[2];
            const f4 nl = curve(l);
            const f4 floor = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
            const f4 k4 = nl / (l < floor ? floor : l);
            for (int k = 0; k < 4; ++k) out[i + k] = Pixel{c[0][k] * k4[k], c[1][k] * k4[k], c[2][k] * k4[k], px[i + k].a};
        }
        for (; i < count; ++i) {
            f4 c[3] = {};
            c[0][0] = px[i].r, c[1][0] = px[i].g, c[2][0] = px[i].b;
            for (int ch = 0; ch < 3; ++ch) c[ch] = power(ch, c[ch] < zero ? zero : c[ch]);
            const f4 l = imaging::kLumaR * c[0] + imaging::kLumaG * c[1] + imaging::kLumaB * c[2];
            const f4 nl = curve(l);
            const float k = nl[0] / std::max(l[0], 0.0001f);
            out[i] = Pixel{c[0][0] * k, c[1][0] * k, c[2][0] * k, px[i].a};
        }
    });
}

ColorKernel toned(std::array<float, 3> tint) {
    return ColorKernel::perPixel<1>("toned", [tint](Point, const Pixel& px) {
        const float l = luminance(px);
        return Pixel{l * tint[0], l * tint[1], l * tint[2], px.a};
    });
}

ColorKernel regrain(float lim) {
    return ColorKernel::perPixel<3>("regrain", [lim](Point, const Pixel& low, const Pixel& src, const Pixel& mid) {
        auto d = [lim](float s, float m) { return std::clamp(s - m, -lim, lim); };
        return Pixel{std::max(low.r + d(src.r, mid.r), 0.0f), std::max(low.g + d(src.g, mid.g), 0.0f),
                     std::max(low.b + d(src.b, mid.b), 0.0f), low.a};
    });
}

const ColorKernel& lineKey() {
    static const ColorKernel kernel = ColorKernel::perPixel<2>(
        "lineKey", [](Point, const Pixel& along, const Pixel& across) {
            return grey(lineKeyOf(along.r, across.r));
        });
    return kernel;
}

ColorKernel loneMark(float limit) {
    return ColorKernel::perPixel<3>("loneMark",
                                    [limit](Point, const Pixel& mark, const Pixel& line, const Pixel& crowd) {
                                        return grey(loneMarkOf(mark.r, line.r, crowd.r, limit));
                                    });
}

ColorKernel brightKey(float gain, float floor, float level) {
    return ColorKernel::perPixel<2>("brightKey", [gain, floor, level](Point, const Pixel& img, const Pixel& under) {
        return grey(brightKeyOf(luminance(img), luminance(under), gain, floor, level));
    });
}

ColorKernel darkKey(float gain, float floor, float ceiling, float level) {
    return ColorKernel::perPixel<2>("darkKey", [gain, floor, ceiling, level](Point, const Pixel& img,
                                                                             const Pixel& around) {
        return grey(darkKeyOf(luminance(img), luminance(around), gain, floor, ceiling, level));
    });
}

ColorKernel flatArea(float gain) {
    return ColorKernel::perPixel<2>("flatArea", [gain](Point, const Pixel& a, const Pixel& b) {
        const float d = std::abs(luminance(a - b)) / std::max(luminance(b), 0.01f);
        return grey(1 - std::clamp((d - 0.04f) * gain, 0.0f, 1.0f));
    });
}

}  // namespace qf::Kernels
