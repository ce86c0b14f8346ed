/*
 * Builds the lookup tables behind the sRGB curves and converts between 32-bit and half floats. The
 * exact pow-based curves fill the tables, which the header's inline readers then index by a
 * float's top bits. The 16-bit decoding table stands apart and is built on first use. Bulk half
 * conversion takes an eight-wide F16C path when the processor has it; the scalar routines serve as
 * fallback and finish the leftover values.
 */
#include "imaging/ColorTransfer.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace qf::imaging::srgb {

double encodeExact(double v) {
    // NaN fails self-comparison and becomes 0, so it can't spread into tables or pixels.
    if (!(v == v)) return 0;
    if (v < 0) return -encodeExact(-v);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

double decodeExact(double v) {
    if (!(v == v)) return 0;
    if (v < 0) return -decodeExact(-v);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

OctaveTable::OctaveTable(int low, int high, const std::function<double(double)>& f) {
    int count = (high - low) << kSegmentBits;
    // One sample beyond the last segment, because interpolation reads index i + 1 even there.
    values_.resize(count + 1);
    for (int i = 0; i <= count; ++i) {
        int oct = low + (i >> kSegmentBits);
        double m = 1.0 + double(i & ((1 << kSegmentBits) - 1)) / (1 << kSegmentBits);
        values_[i] = static_cast<float>(f(std::ldexp(m, oct)));
    }
    // The top bits of 2^low, which readers subtract: for low = -9 this is 118 << 8, so 2^-9 lands
    // on index 0.
    baseIndex_ = std::uint32_t(127 + low) << kSegmentBits;
    lowest_ = std::ldexp(1.0f, low);
}

Curves::Curves() {
    for (int i = 0; i < 256; ++i) {
        dec8[i] = static_cast<float>(decodeExact(i / 255.0));
        // Code 255 has no successor, so its threshold is a huge sentinel.
        threshold8[i] = i < 255 ? static_cast<float>(decodeExact((i + 0.5) / 255.0)) : 3.4e38f;
    }
    for (int i = 0; i < (13 << 10); ++i) {
        // Sampled mid-cell, so the guess is close enough for encode8 to settle with a single step
        // up or down.
        double mid = std::ldexp(1.0 + (i % 1024 + 0.5) / 1024.0, -13 + i / 1024);
        guess8[i] = static_cast<std::uint8_t>(std::min(255.0, std::floor(encodeExact(mid) * 255.0 + 0.5)));
    }
}

namespace {

// Never destroyed, as the curves (ColorTransfer.h).
const std::vector<float>& dec16Table() {
    static const std::vector<float>& t = *new std::vector<float>([] {
        std::vector<float> v(65536);
        for (int i = 0; i < 65536; ++i) v[i] = static_cast<float>(decodeExact(i / 65535.0));
        return v;
    }());
    return t;
}

}  // namespace

float decode16(std::uint16_t v) { return dec16Table()[v]; }

std::uint16_t encode16(float v) {
    // Written as a negation so that NaN also gives 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 65535;
    return static_cast<std::uint16_t>(encode(v) * 65535.0f + 0.5f);
}

}  // namespace qf::imaging::srgb

namespace qf::imaging::half {

std::uint16_t fromFloat(float f) {
    std::uint32_t x = std::bit_cast<std::uint32_t>(f);
    std::uint32_t sign = (x >> 16) & 0x8000u;
    std::uint32_t mag = x & 0x7FFFFFFFu;
    if (mag >= 0x7F800000u) return static_cast<std::uint16_t>(sign | (mag > 0x7F800000u ? 0x7E00u : 0x7C00u));
    // 65520 and up: halfway between the largest half, 65504, and 65536.
    if (mag >= 0x477FF000u) return static_cast<std::uint16_t>(sign | 0x7C00u);  // rounds to infinity
    if (mag < 0x38800000u) {                                                     // subnormal half or zero
        // Below 2^-25 everything rounds to zero; returning here also keeps the shift below at 24
        // or less.
        if (mag < 0x33000000u) return static_cast<std::uint16_t>(sign);
        std::uint32_t e = mag >> 23;
        std::uint32_t m = (mag & 0x7FFFFFu) | 0x800000u;
        std::uint32_t shift = 126 - e;  // 14 + (113 - e) - ... keeps 10 bits at 2^-24 units
        std::uint32_t r = m >> shift;
        std::uint32_t rem = m & ((1u << shift) - 1), halfway = 1u << (shift - 1);
        // Ties go to even. A carry to 0x400 is already the encoding of the smallest normal half.
        if (rem > halfway || (rem == halfway && (r & 1))) ++r;
        return static_cast<std::uint16_t>(sign | r);
    }
    // For 1.0, 0x3F800000 becomes 0x07800000, and shifting by 13 gives 0x3C00. A rounding carry
    // may run into the exponent, correctly giving the next power of two.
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
        // Subnormal halves count units of 2^-24, which a float holds exactly.
        float v = std::ldexp(float(m), -24);
        return sign ? -v : v;
    }
    if (e == 31) return std::bit_cast<float>(sign | 0x7F800000u | (m << 13));
    return std::bit_cast<float>(sign | ((e + 112) << 23) | (m << 13));
}

namespace {

// Call only after hasF16C() returns true, as these instructions fault on processors lacking them.
__attribute__((target("f16c,avx"))) void fromFloatsF16C(const float* in, std::uint16_t* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i h = _mm256_cvtps_ph(_mm256_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), h);
    }
    // The last n % 8 values go one by one, with the same ties-to-even rounding.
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
