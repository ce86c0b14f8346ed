#include "imaging/BitmapRows.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/ColorTransfer.h"
#include "imaging/Pixel.h"

namespace qf::imaging::detail {

namespace {

inline float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// Working pixels → straight 16-bit sRGB, four pixels a step with AVX2: the
// same operations in the same order as the one-pixel loop of
// encodeBitmapRow, so the same codes (no fused multiply-add: these
// functions are not compiled for it).
#define QF_AVX2 __attribute__((target("avx2"), always_inline)) inline

QF_AVX2 __m256 clamp01x8(__m256 v) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    v = _mm256_and_ps(_mm256_cmp_ps(v, zero, _CMP_GT_OQ), v);            // v > 0 ? v : 0 (NaN too)
    return _mm256_blendv_ps(one, v, _mm256_cmp_ps(v, one, _CMP_LT_OQ));  // v < 1 ? v : 1
}

// Two pixels (eight floats) → their eight codes as 32-bit integers.
QF_AVX2 __m256i twoPixels16(const float* px, const srgb::OctaveTable& table) {
    const __m256 v = _mm256_loadu_ps(px);
    const __m256 a = _mm256_permute_ps(v, 0xFF);
    const __m256 k =
        _mm256_and_ps(_mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_GT_OQ), _mm256_div_ps(_mm256_set1_ps(1.0f), a));
    const __m256 s = clamp01x8(_mm256_mul_ps(v, k));
    const __m256i bits = _mm256_castps_si256(_mm256_max_ps(s, _mm256_set1_ps(table.lowest())));
    __m256 r = table.lookup8(bits);
    r = _mm256_blendv_ps(r, _mm256_mul_ps(s, _mm256_set1_ps(12.92f)),
                         _mm256_cmp_ps(s, _mm256_set1_ps(0.0031308f), _CMP_LE_OQ));
    const __m256 alphaLanes = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1));
    r = _mm256_blendv_ps(r, clamp01x8(v), alphaLanes);
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(r, _mm256_set1_ps(65535.0f)), _mm256_set1_ps(0.5f)));
}

// Returns how many pixels it did (a multiple of 4).
__attribute__((target("avx2"))) int encodeSrgb16Avx2(const float* in, int n, std::uint16_t* p) {
    const srgb::OctaveTable& table = srgb::curves().enc;
    int done = 0;
    for (; done + 4 <= n; done += 4, in += 16, p += 16) {
        const __m256i codes = _mm256_packus_epi32(twoPixels16(in, table), twoPixels16(in + 8, table));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute4x64_epi64(codes, 0xD8));
    }
    return done;
}
// Straight 8-bit sRGB rows, two pixels (eight lanes) a step, each lane
// through the same operations as the one-pixel loops below: the same
// table entries, the same products, the same codes.

// Two pixels' eight codes → their linear, premultiplied floats.
QF_AVX2 __m256 twoPixelsFrom8(const std::uint8_t* p, const float* dec8) {
    const __m256i codes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    const __m256 a = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_shuffle_epi32(codes, 0xFF)), _mm256_set1_ps(1.0f / 255.0f));
    const __m256 c = _mm256_mul_ps(_mm256_i32gather_ps(dec8, codes, 4), a);
    return _mm256_blend_ps(c, a, 0x88);
}

// Returns how many pixels it did (a multiple of 2).
__attribute__((target("avx2"))) int decodeSrgb8Avx2(const std::uint8_t* p, int n, float* out) {
    const float* dec8 = srgb::curves().dec8;
    int done = 0;
    for (; done + 2 <= n; done += 2, p += 8, out += 8) _mm256_storeu_ps(out, twoPixelsFrom8(p, dec8));
    return done;
}

// The 8-bit codes by Curves::encode8Run's steps of the float's top bits
// (1024 an octave from 2^-13), each step's code at its start beside the
// threshold of the next code: no step holds two thresholds, so a value's
// code is its step's, plus one from that threshold on. Both are read in one
// load, where the curves' guesses need two more reads to settle. Empty when
// some step would hold two (then the rows are encoded one pixel at a time).
struct StepCode {
    std::int32_t code;
    float next;
};
const std::vector<StepCode>& stepCodes() {
    static const std::vector<StepCode>& steps = *new std::vector<StepCode>([] {
        const srgb::Curves& cv = srgb::curves();
        std::vector<StepCode> out(13 << 10);
        const float lo = 0x1p-13f, hi = cv.threshold8[254];
        const std::uint32_t first = std::uint32_t(127 - 13) << 10;
        for (std::uint32_t i = 0; i < out.size(); ++i) {
            const float from = std::bit_cast<float>((first + i) << 13);
            const float to = std::bit_cast<float>(((first + i + 1) << 13) - 1);
            const int a = cv.encode8Run(std::clamp(from, lo, hi)), b = cv.encode8Run(std::clamp(to, lo, hi));
            if (b - a > 1) return std::vector<StepCode>();
            out[i] = {a, cv.threshold8[a]};
        }
        return out;
    }());
    return steps;
}

// Two working pixels → their eight 8-bit codes, as 32-bit integers: the
// colours unpremultiplied (alpha 1 kept as it is), clamped as
// Curves::encode8Run clamps them and read off their steps, alpha clamped
// and rounded.
QF_AVX2 __m256i twoPixelsTo8(const float* px, float highest, const StepCode* steps) {
    const __m256 v = _mm256_loadu_ps(px);
    const __m256 a = _mm256_permute_ps(v, 0xFF);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 inverse =
        _mm256_and_ps(_mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_GT_OQ), _mm256_div_ps(one, a));
    const __m256 k = _mm256_blendv_ps(inverse, one, _mm256_cmp_ps(a, one, _CMP_EQ_OQ));
    __m256 c = _mm256_max_ps(_mm256_mul_ps(v, k), _mm256_set1_ps(0x1p-13f));  // NaN → 2^-13, as v > 2^-13 ? v : 2^-13
    c = _mm256_min_ps(c, _mm256_set1_ps(highest));
    const __m256i at = _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(c), 13),
                                        _mm256_set1_epi32(int(std::uint32_t(127 - 13) << 10)));
    const __m256i alpha =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamp01x8(a), _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
    // Each lane's step, code and threshold side by side: lanes 0-3 of `low`,
    // 4-7 of `high`, then the codes and thresholds apart.
    const long long* table = reinterpret_cast<const long long*>(steps);
    const __m256i low = _mm256_i64gather_epi64(table, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(at)), 8);
    const __m256i high = _mm256_i64gather_epi64(table, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(at, 1)), 8);
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i l = _mm256_permutevar8x32_epi32(low, order), h = _mm256_permutevar8x32_epi32(high, order);
    const __m256i codes = _mm256_permute2x128_si256(l, h, 0x20), next = _mm256_permute2x128_si256(l, h, 0x31);
    const __m256i b =
        _mm256_sub_epi32(codes, _mm256_castps_si256(_mm256_cmp_ps(c, _mm256_castsi256_ps(next), _CMP_GE_OQ)));
    return _mm256_blend_epi32(b, alpha, 0x88);
}

// Returns how many pixels it did (a multiple of 2).
__attribute__((target("avx2"))) int encodeSrgb8Avx2(const float* in, int n, std::uint8_t* p) {
    const std::vector<StepCode>& steps = stepCodes();
    if (steps.empty()) return 0;
    const float highest = srgb::curves().threshold8[254];
    int done = 0;
    for (; done + 2 <= n; done += 2, in += 8, p += 8) {
        const __m256i words = _mm256_packus_epi32(twoPixelsTo8(in, highest, steps.data()), _mm256_setzero_si256());
        const __m256i bytes = _mm256_packus_epi16(words, _mm256_setzero_si256());
        const std::uint32_t first = std::uint32_t(_mm256_extract_epi32(bytes, 0));
        const std::uint32_t second = std::uint32_t(_mm256_extract_epi32(bytes, 4));
        std::memcpy(p, &first, 4);
        std::memcpy(p + 4, &second, 4);
    }
    return done;
}
#undef QF_AVX2

bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Stored colour (c in the bitmap's encoding, possibly × alpha) → linear × alpha.
inline void finishDecode(float* px, bool srgbEncoded, bool premultipliedStore) {
    float a = px[3];
    if (premultipliedStore) {
        if (srgbEncoded && a != 1.0f) {
            float k = a > 0 ? 1.0f / a : 0.0f;
            for (int c = 0; c < 3; ++c) px[c] = srgb::decode(px[c] * k) * a;
        } else if (srgbEncoded) {
            for (int c = 0; c < 3; ++c) px[c] = srgb::decode(px[c]);
        }
        return;
    }
    for (int c = 0; c < 3; ++c) px[c] = (srgbEncoded ? srgb::decode(px[c]) : px[c]) * a;
}

// Working pixel → stored colour (c, possibly × alpha) in the encoding, alpha kept.
inline void prepareEncode(const float* in, float* px, bool srgbEncoded, bool premultipliedStore) {
    float a = in[3];
    float k = a > 0 ? 1.0f / a : 0.0f;
    for (int c = 0; c < 3; ++c) {
        float v = in[c];
        if (!premultipliedStore || srgbEncoded) v = a == 1.0f ? v : v * k;
        if (srgbEncoded) {
            v = srgb::encode(v);
            if (premultipliedStore) v *= a;
        }
        px[c] = v;
    }
    px[3] = a;
}

}  // namespace

void decodeBitmapRow(const Bitmap& bm, int row, int x0, int n, float* out) {
    const bool srgb = bm.encoding == Encoding::sRGB;
    const bool pm = bm.premultiplied;
    switch (bm.format) {
        case PixelFormat::RGBA8: {
            const std::uint8_t* p = bm.row<std::uint8_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                int i = 0;
                if (hasAvx2()) {
                    i = decodeSrgb8Avx2(p, n, out);
                    p += 4 * i;
                    out += 4 * i;
                }
                for (; i < n; ++i, p += 4, out += 4) {
                    float a = p[3] * (1.0f / 255.0f);
                    out[0] = srgb::decode8(p[0]) * a;
                    out[1] = srgb::decode8(p[1]) * a;
                    out[2] = srgb::decode8(p[2]) * a;
                    out[3] = a;
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, out += 4) {
                for (int c = 0; c < 4; ++c) out[c] = p[c] * (1.0f / 255.0f);
                finishDecode(out, srgb, pm);
            }
            return;
        }
        case PixelFormat::Gray8: {
            const std::uint8_t* p = bm.row<std::uint8_t>(row) + x0;
            for (int i = 0; i < n; ++i, out += 4) {
                float v = p[i] * (1.0f / 255.0f);
                out[0] = out[1] = out[2] = v;
                out[3] = 1.0f;
            }
            return;
        }
        case PixelFormat::RGBA16: {
            const std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                for (int i = 0; i < n; ++i, p += 4, out += 4) {
                    float a = p[3] * (1.0f / 65535.0f);
                    out[0] = srgb::decode16(p[0]) * a;
                    out[1] = srgb::decode16(p[1]) * a;
                    out[2] = srgb::decode16(p[2]) * a;
                    out[3] = a;
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, out += 4) {
                for (int c = 0; c < 4; ++c) out[c] = p[c] * (1.0f / 65535.0f);
                finishDecode(out, srgb, pm);
            }
            return;
        }
        case PixelFormat::RGBAf: {
            const float* p = bm.row<float>(row) + static_cast<std::size_t>(x0) * 4;
            std::memcpy(out, p, sizeof(float) * 4 * n);
            if (!srgb && pm) return;
            for (int i = 0; i < n; ++i) finishDecode(out + 4 * i, srgb, pm);
            return;
        }
        case PixelFormat::RGBAh: {
            const std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            half::toFloats(p, out, static_cast<std::size_t>(n) * 4);
            if (!srgb && pm) return;
            for (int i = 0; i < n; ++i) finishDecode(out + 4 * i, srgb, pm);
            return;
        }
    }
}

void encodeBitmapRow(const float* in, int n, Bitmap& bm, int row, int x0) {
    const bool srgb = bm.encoding == Encoding::sRGB;
    const bool pm = bm.premultiplied;
    switch (bm.format) {
        case PixelFormat::RGBA8: {
            std::uint8_t* p = bm.row<std::uint8_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                const srgb::Curves& cv = srgb::curves();
                int i = 0;
                if (hasAvx2()) {
                    i = encodeSrgb8Avx2(in, n, p);
                    p += 4 * i;
                    in += 4 * i;
                }
                for (; i < n; ++i, p += 4, in += 4) {
                    float a = in[3];
                    float k = a == 1.0f ? 1.0f : a > 0 ? 1.0f / a : 0.0f;
                    p[0] = cv.encode8Run(in[0] * k);
                    p[1] = cv.encode8Run(in[1] * k);
                    p[2] = cv.encode8Run(in[2] * k);
                    p[3] = static_cast<std::uint8_t>(clamp01(a) * 255.0f + 0.5f);
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, in += 4) {
                float a = clamp01(in[3]);
                float k = in[3] > 0 ? 1.0f / in[3] : 0.0f;
                for (int c = 0; c < 3; ++c) {
                    float v = clamp01(in[c] * k);  // straight colour, clamped
                    v = srgb ? srgb::encode(v) : v;
                    if (pm) v *= a;
                    p[c] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
                }
                p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
            }
            return;
        }
        case PixelFormat::Gray8: {
            std::uint8_t* p = bm.row<std::uint8_t>(row) + x0;
            for (int i = 0; i < n; ++i, in += 4) {
                float v = clamp01(kLumaR * in[0] + kLumaG * in[1] + kLumaB * in[2]);
                p[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
            }
            return;
        }
        case PixelFormat::RGBA16: {
            std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                // An export's 16-bit pixels: the three colours through the
                // curve at once, the same codes as one by one below.
                using f4 = srgb::OctaveTable::f4;
                const srgb::Curves& cv = srgb::curves();
                int i = 0;
                if (hasAvx2()) {
                    i = encodeSrgb16Avx2(in, n, p);
                    p += 4 * i;
                    in += 4 * i;
                }
                for (; i < n; ++i, p += 4, in += 4) {
                    const float a = in[3];
                    const float k = a > 0 ? 1.0f / a : 0.0f;
                    f4 v = f4{in[0], in[1], in[2], 0.0f} * k;
                    v = v > 0.0f ? v : 0.0f;  // NaN too
                    v = v < 1.0f ? v : 1.0f;
                    const f4 e = cv.encode4(v) * 65535.0f + 0.5f;
                    p[0] = static_cast<std::uint16_t>(e[0]);
                    p[1] = static_cast<std::uint16_t>(e[1]);
                    p[2] = static_cast<std::uint16_t>(e[2]);
                    p[3] = static_cast<std::uint16_t>(clamp01(a) * 65535.0f + 0.5f);
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, in += 4) {
                float a = clamp01(in[3]);
                float k = in[3] > 0 ? 1.0f / in[3] : 0.0f;
                for (int c = 0; c < 3; ++c) {
                    float v = clamp01(in[c] * k);
                    v = srgb ? srgb::encode(v) : v;
                    if (pm) v *= a;
                    p[c] = static_cast<std::uint16_t>(v * 65535.0f + 0.5f);
                }
                p[3] = static_cast<std::uint16_t>(a * 65535.0f + 0.5f);
            }
            return;
        }
        case PixelFormat::RGBAf: {
            float* p = bm.row<float>(row) + static_cast<std::size_t>(x0) * 4;
            if (!srgb && pm) {
                std::memcpy(p, in, sizeof(float) * 4 * n);
                return;
            }
            for (int i = 0; i < n; ++i) prepareEncode(in + 4 * i, p + 4 * i, srgb, pm);
            return;
        }
        case PixelFormat::RGBAh: {
            std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (!srgb && pm) {
                half::fromFloats(in, p, static_cast<std::size_t>(n) * 4);
                return;
            }
            float tmp[4 * 256];
            for (int done = 0; done < n;) {
                int m = std::min(256, n - done);
                for (int i = 0; i < m; ++i) prepareEncode(in + 4 * (done + i), tmp + 4 * i, srgb, pm);
                half::fromFloats(tmp, p + 4 * static_cast<std::size_t>(done), static_cast<std::size_t>(m) * 4);
                done += m;
            }
            return;
        }
    }
}

}  // namespace qf::imaging::detail
