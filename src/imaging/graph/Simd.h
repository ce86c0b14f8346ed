#pragma once
// Four floats in one SSE register: exactly one RGBA pixel. GCC/Clang vector
// extensions keep the kernels readable while compiling to packed arithmetic.
#include <cstring>

namespace qf::imaging::detail {

typedef float f4 __attribute__((vector_size(16)));

inline f4 load4(const float* p) {
    f4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, f4 v) { std::memcpy(p, &v, sizeof v); }
inline f4 splat(float v) { return f4{v, v, v, v}; }
inline f4 vmax(f4 a, f4 b) { return a > b ? a : b; }
inline f4 vmin(f4 a, f4 b) { return a < b ? a : b; }
inline f4 vclamp(f4 v, f4 lo, f4 hi) { return vmin(vmax(v, lo), hi); }

}  // namespace qf::imaging::detail
