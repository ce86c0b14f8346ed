#pragma once
// Cheap curves for per-pixel work inside filters: the sRGB curve on 0..1 as
// uniform tables read with linear interpolation (worst error 2e-5 in the
// encoded value, just above the linear toe; far below a 16-bit step), and a
// polynomial 2^x. Exact conversions for files and renders live in
// ColorTransfer.h.
#include <cmath>
#include <cstdint>

namespace qf::imaging::detail {

struct UnitCurves {
    static constexpr int kEnc = 4096, kDec = 2048;
    float enc[kEnc + 2], dec[kDec + 2];
    UnitCurves();
    // v must lie in 0..1.
    static float read(const float* t, int size, float v) {
        float x = v * static_cast<float>(size);
        int i = static_cast<int>(x);
        float f = x - static_cast<float>(i);
        return t[i] + f * (t[i + 1] - t[i]);
    }
    float encode01(float v) const { return read(enc, kEnc, v); }
    float decode01(float v) const { return read(dec, kDec, v); }
};

const UnitCurves& unitCurves();

// 0 below e0, 1 above e1, the smooth Hermite step between (a step at e1
// when the edges meet).
inline float smoothstep(float e0, float e1, float x) {
    if (e1 <= e0) return x >= e1 ? 1.0f : 0.0f;
    float t = (x - e0) / (e1 - e0);
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    return t * t * (3 - 2 * t);
}

// 2^x for |x| < 126, relative error ~2e-7; plain arithmetic, so loops over
// it vectorise.
inline float exp2Fast(float x) {
    x = x < -126.0f ? -126.0f : (x > 126.0f ? 126.0f : x);
    std::int32_t i = static_cast<std::int32_t>(x);  // truncates; floor without a libm call
    i -= x < static_cast<float>(i);
    float f = x - static_cast<float>(i);
    float p = 1.0f + f * (0.6931472028550421f + f * (0.2402264791363012f + f * (0.05550332471162809f +
                       f * (0.009618437357674640f + f * (0.001339887440266574f + f * 0.0001535336188319500f)))));
    std::int32_t e = (i + 127) << 23;
    float scale;
    __builtin_memcpy(&scale, &e, sizeof scale);
    return p * scale;
}

}  // namespace qf::imaging::detail
