#pragma once
// Fast conversions between the working space (linear sRGB) and stored
// encodings: the sRGB transfer curve for floats (table on the float's bits
// with linear interpolation, relative error below 2e-5, extended range
// mirrored for negative values), lookup tables for 8- and 16-bit samples, and
// IEEE half floats. Per-pixel LittleCMS calls are far too slow for renders;
// ICC profiles of files are the decoders' business.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <immintrin.h>

namespace qf::imaging::srgb {

// Exact reference curves (std::pow), for tests and table building.
double encodeExact(double linear);
double decodeExact(double encoded);

// A curve sampled at 256 points per octave of the float's value, read back
// by linear interpolation between neighbouring samples: the index is the top
// bits of the float's exponent and mantissa, so no log or pow is needed (a
// power x^g is read within about 5e-6 of itself, g up to 2.2).
class OctaveTable {
public:
    typedef float f4 __attribute__((vector_size(16)));
    typedef std::uint32_t u4 __attribute__((vector_size(16)));

    OctaveTable(int lowOctave, int highOctave, const std::function<double(double)>& f);
    // Four values at once (each within the table's range).
    f4 lookup4(f4 v) const {
        u4 bits;
        __builtin_memcpy(&bits, &v, sizeof bits);
        u4 i = (bits >> kShift) - baseIndex_;
        f4 t = __builtin_convertvector(bits & ((1u << kShift) - 1), f4) * kFracScale;
        const float* p = values_.data();
        f4 a{p[i[0]], p[i[1]], p[i[2]], p[i[3]]}, b{p[i[0] + 1], p[i[1] + 1], p[i[2] + 1], p[i[3] + 1]};
        return a + t * (b - a);
    }
    // Eight lanes given by their bits (each inside the table's range) with
    // AVX2, for wide loops compiled for it: the same arithmetic as one at a
    // time, the samples gathered.
    __attribute__((target("avx2"), always_inline)) __m256 lookup8(__m256i bits) const {
        const __m256i i =
            _mm256_sub_epi32(_mm256_srli_epi32(bits, kShift), _mm256_set1_epi32(static_cast<int>(baseIndex_)));
        const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(bits, _mm256_set1_epi32((1 << kShift) - 1))),
                                       _mm256_set1_ps(kFracScale));
        const __m256 a = _mm256_i32gather_ps(values_.data(), i, 4), b = _mm256_i32gather_ps(values_.data() + 1, i, 4);
        return _mm256_add_ps(a, _mm256_mul_ps(t, _mm256_sub_ps(b, a)));
    }
    float lowest() const { return lowest_; }
    static constexpr int kSegmentBits = 8;
    static constexpr int kShift = 23 - kSegmentBits;
    static constexpr float kFracScale = 1.0f / float(1 << kShift);
    // Valid for 2^lowOctave <= v < 2^highOctave.
    float operator()(float v) const {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        std::uint32_t i = (bits >> kShift) - baseIndex_;
        float t = float(bits & ((1u << kShift) - 1)) * kFracScale;
        float a = values_[i], b = values_[i + 1];
        return a + t * (b - a);
    }

private:
    std::uint32_t baseIndex_;
    float lowest_;
    std::vector<float> values_;
};

// The two curves; fetch once (curves()) outside hot loops.
struct Curves {
    OctaveTable enc{-9, 8, &encodeExact};
    OctaveTable dec{-5, 8, &decodeExact};
    float dec8[256];
    // 8-bit encoding: a first guess by the float's top bits (1024 steps an
    // octave from 2^-13), settled against the exact rounding thresholds.
    std::uint8_t guess8[13 << 10];
    float threshold8[256];  // linear value where code b + 1 starts
    Curves();

    std::uint8_t encode8(float v) const {
        if (!(v > 0.0f)) return 0;
        if (v >= threshold8[254]) return 255;
        int b;
        if (v < 0.0001220703125f) {  // 2^-13: the linear segment
            b = static_cast<int>(v * (12.92f * 255.0f) + 0.5f);
        } else {
            std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
            b = guess8[(bits >> 13) - (std::uint32_t(127 - 13) << 10)];
        }
        if (v >= threshold8[b]) ++b;
        else if (b > 0 && v < threshold8[b - 1]) --b;
        return static_cast<std::uint8_t>(b);
    }

    // encode8 with selects instead of branches, for long runs of pixels: the
    // same codes (below 2^-13 every value rounds to 0, from threshold8[254]
    // up to 255, so clamping into that range first changes nothing).
    std::uint8_t encode8Run(float v) const {
        float c = v > 0x1p-13f ? v : 0x1p-13f;  // NaN too
        c = c < threshold8[254] ? c : threshold8[254];
        std::uint32_t bits = std::bit_cast<std::uint32_t>(c);
        int b = guess8[(bits >> 13) - (std::uint32_t(127 - 13) << 10)];
        b += c >= threshold8[b];
        b -= b > 0 && c < threshold8[b > 0 ? b - 1 : 0];
        return static_cast<std::uint8_t>(b);
    }

    float encode(float v) const {
        float s = std::fabs(v);
        float r;
        if (s <= 0.0031308f) r = 12.92f * s;
        else if (s < 256.0f) r = enc(s);
        else if (s <= 3.4e38f) r = static_cast<float>(encodeExact(s));
        else return v == v ? std::copysign(static_cast<float>(encodeExact(3.4e38)), v) : 0.0f;
        return v < 0 ? -r : r;
    }
    // Four values at once (the same results as one by one).
    OctaveTable::f4 encode4(OctaveTable::f4 v) const { return apply4<true>(v); }
    OctaveTable::f4 decode4(OctaveTable::f4 v) const { return apply4<false>(v); }

    float decode(float v) const {
        float s = std::fabs(v);
        float r;
        if (s <= 0.04045f) r = s * (1.0f / 12.92f);
        else if (s < 256.0f) r = dec(s);
        else if (s <= 3.4e38f) r = static_cast<float>(decodeExact(s) < 3.4e38 ? decodeExact(s) : 3.4e38);
        else return v == v ? std::copysign(3.4e38f, v) : 0.0f;
        return v < 0 ? -r : r;
    }

private:
    template <bool Encode>
    OctaveTable::f4 apply4(OctaveTable::f4 v) const {
        using f4 = OctaveTable::f4;
        using i4 = std::int32_t __attribute__((vector_size(16)));
        const float knee = Encode ? 0.0031308f : 0.04045f, slope = Encode ? 12.92f : 1.0f / 12.92f;
        f4 s = v < 0 ? -v : v;
        i4 big = s >= 256.0f || s != s;
        if (big[0] | big[1] | big[2] | big[3]) {
            f4 r;
            for (int k = 0; k < 4; ++k) r[k] = Encode ? encode(v[k]) : decode(v[k]);
            return r;
        }
        const OctaveTable& table = Encode ? enc : dec;
        f4 inRange = s > table.lowest() ? s : f4{} + table.lowest();
        f4 r = table.lookup4(inRange);
        r = s <= knee ? s * slope : r;
        return v < 0 ? -r : r;
    }
};
// Never destroyed: decoding threads still at work while the process exits
// (thumbnails, a quit mid-render) would otherwise read freed tables.
inline const Curves& curves() {
    static const Curves& c = *new Curves;
    return c;
}

// Linear light → sRGB-encoded value, and back. Negative values mirror
// (extended sRGB); NaN becomes 0.
inline float encode(float linear) { return curves().encode(linear); }
inline float decode(float encoded) { return curves().decode(encoded); }

// 8-bit sRGB sample → linear float (exact table).
inline float decode8(std::uint8_t v) { return curves().dec8[v]; }
// 16-bit sRGB sample → linear float (exact table).
float decode16(std::uint16_t v);
// Linear float → rounded 8-bit / 16-bit sRGB sample (clamped to 0..1 first);
// exactly the rounding of the exact curve.
inline std::uint8_t encode8(float linear) { return curves().encode8(linear); }
std::uint16_t encode16(float linear);

}  // namespace qf::imaging::srgb

namespace qf::imaging::half {

std::uint16_t fromFloat(float v);
float toFloat(std::uint16_t h);
// `count` values; uses the processor's F16C instructions when present.
void fromFloats(const float* in, std::uint16_t* out, std::size_t count);
void toFloats(const std::uint16_t* in, float* out, std::size_t count);

}  // namespace qf::imaging::half
