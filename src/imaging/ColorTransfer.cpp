#include "imaging/ColorTransfer.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace qf::imaging::srgb {

double encodeExact(double v) {
    if (!(v == v)) return 0;
    if (v < 0) return -encodeExact(-v);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

double decodeExact(double v) {
    if (!(v == v)) return 0;
    if (v < 0) return -decodeExact(-v);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

namespace {

// A curve sampled at 256 points per octave of the float's value, read back by
// linear interpolation between neighbouring samples: the index is the top
// bits of the float's exponent and mantissa, so no log or pow is needed.
constexpr int kSegmentBits = 8;
constexpr int kShift = 23 - kSegmentBits;
constexpr float kFracScale = 1.0f / float(1 << kShift);

struct OctaveTable {
    int lowOctave = 0;   // first octave: values from 2^lowOctave
    int highOctave = 0;  // values below 2^highOctave
    std::uint32_t baseIndex = 0;
    std::vector<float> values;

    OctaveTable(int low, int high, double (*f)(double)) : lowOctave(low), highOctave(high) {
        int count = (high - low) << kSegmentBits;
        values.resize(count + 1);
        for (int i = 0; i <= count; ++i) {
            int oct = low + (i >> kSegmentBits);
            double m = 1.0 + double(i & ((1 << kSegmentBits) - 1)) / (1 << kSegmentBits);
            values[i] = static_cast<float>(f(std::ldexp(m, oct)));
        }
        baseIndex = std::uint32_t(127 + low) << kSegmentBits;
    }
    // Valid for 2^lowOctave <= v < 2^highOctave.
    float operator()(float v) const {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        std::uint32_t i = (bits >> kShift) - baseIndex;
        float t = float(bits & ((1u << kShift) - 1)) * kFracScale;
        float a = values[i], b = values[i + 1];
        return a + t * (b - a);
    }
};

struct Tables {
    OctaveTable enc{-9, 8, [](double v) { return encodeExact(v); }};
    OctaveTable dec{-5, 8, [](double v) { return decodeExact(v); }};
    float dec8[256];
    Tables() {
        for (int i = 0; i < 256; ++i) dec8[i] = static_cast<float>(decodeExact(i / 255.0));
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

const std::vector<float>& dec16Table() {
    static const std::vector<float> t = [] {
        std::vector<float> v(65536);
        for (int i = 0; i < 65536; ++i) v[i] = static_cast<float>(decodeExact(i / 65535.0));
        return v;
    }();
    return t;
}

inline float encodeWith(const Tables& t, float v) {
    float s = std::fabs(v);
    float r;
    if (s <= 0.0031308f) r = 12.92f * s;
    else if (s < 256.0f) r = t.enc(s);
    else if (s <= 3.4e38f) r = static_cast<float>(encodeExact(s));
    else return v == v ? std::copysign(static_cast<float>(encodeExact(3.4e38)), v) : 0.0f;
    return v < 0 ? -r : r;
}

inline float decodeWith(const Tables& t, float v) {
    float s = std::fabs(v);
    float r;
    if (s <= 0.04045f) r = s * (1.0f / 12.92f);
    else if (s < 256.0f) r = t.dec(s);
    else if (s <= 3.4e38f) r = static_cast<float>(std::min(decodeExact(s), 3.4e38));
    else return v == v ? std::copysign(3.4e38f, v) : 0.0f;
    return v < 0 ? -r : r;
}

}  // namespace

float encode(float v) { return encodeWith(tables(), v); }
float decode(float v) { return decodeWith(tables(), v); }
float decode8(std::uint8_t v) { return tables().dec8[v]; }
float decode16(std::uint16_t v) { return dec16Table()[v]; }

std::uint8_t encode8(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(encode(v) * 255.0f + 0.5f);
}

std::uint16_t encode16(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 65535;
    return static_cast<std::uint16_t>(encode(v) * 65535.0f + 0.5f);
}

void encodeSpan(float* values, std::size_t count) {
    const Tables& t = tables();
    for (std::size_t i = 0; i < count; ++i) values[i] = encodeWith(t, values[i]);
}

void decodeSpan(float* values, std::size_t count) {
    const Tables& t = tables();
    for (std::size_t i = 0; i < count; ++i) values[i] = decodeWith(t, values[i]);
}

}  // namespace qf::imaging::srgb

namespace qf::imaging::half {

std::uint16_t fromFloat(float f) {
    std::uint32_t x = std::bit_cast<std::uint32_t>(f);
    std::uint32_t sign = (x >> 16) & 0x8000u;
    std::uint32_t mag = x & 0x7FFFFFFFu;
    if (mag >= 0x7F800000u) return static_cast<std::uint16_t>(sign | (mag > 0x7F800000u ? 0x7E00u : 0x7C00u));
    if (mag >= 0x477FF000u) return static_cast<std::uint16_t>(sign | 0x7C00u);  // rounds to infinity
    if (mag < 0x38800000u) {                                                     // subnormal half or zero
        if (mag < 0x33000000u) return static_cast<std::uint16_t>(sign);
        std::uint32_t e = mag >> 23;
        std::uint32_t m = (mag & 0x7FFFFFu) | 0x800000u;
        std::uint32_t shift = 126 - e;  // 14 + (113 - e) - ... keeps 10 bits at 2^-24 units
        std::uint32_t r = m >> shift;
        std::uint32_t rem = m & ((1u << shift) - 1), halfway = 1u << (shift - 1);
        if (rem > halfway || (rem == halfway && (r & 1))) ++r;
        return static_cast<std::uint16_t>(sign | r);
    }
    std::uint32_t r = mag - 0x38000000u;  // rebias exponent 127 → 15
    std::uint32_t out = r >> 13;
    std::uint32_t rem = r & 0x1FFFu;
    if (rem > 0x1000u || (rem == 0x1000u && (out & 1))) ++out;
    return static_cast<std::uint16_t>(sign | out);
}

float toFloat(std::uint16_t h) {
    std::uint32_t sign = std::uint32_t(h & 0x8000u) << 16;
    std::uint32_t e = (h >> 10) & 0x1Fu, m = h & 0x3FFu;
    if (e == 0) {
        float v = std::ldexp(float(m), -24);
        return sign ? -v : v;
    }
    if (e == 31) return std::bit_cast<float>(sign | 0x7F800000u | (m << 13));
    return std::bit_cast<float>(sign | ((e + 112) << 23) | (m << 13));
}

namespace {

__attribute__((target("f16c,avx"))) void fromFloatsF16C(const float* in, std::uint16_t* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i h = _mm256_cvtps_ph(_mm256_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), h);
    }
    for (; i < n; ++i) out[i] = fromFloat(in[i]);
}

__attribute__((target("f16c,avx"))) void toFloatsF16C(const std::uint16_t* in, float* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(out + i, _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))));
    for (; i < n; ++i) out[i] = toFloat(in[i]);
}

bool hasF16C() {
    static const bool yes = __builtin_cpu_supports("f16c") && __builtin_cpu_supports("avx");
    return yes;
}

}  // namespace

void fromFloats(const float* in, std::uint16_t* out, std::size_t n) {
    if (hasF16C()) return fromFloatsF16C(in, out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = fromFloat(in[i]);
}

void toFloats(const std::uint16_t* in, float* out, std::size_t n) {
    if (hasF16C()) return toFloatsF16C(in, out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = toFloat(in[i]);
}

}  // namespace qf::imaging::half
