/*
 * Multiplies and inverts 3 × 3 matrices held as nine doubles, where element (i, j) is at i * 3 +
 * j.
 */
#pragma once
// 3 × 3 matrices (row-major) for colour conversions.
#include <array>
#include <cmath>
#include <optional>

namespace qf::imaging {

using Matrix3 = std::array<double, 9>;

namespace mat3 {

// With column vectors the product applies b first, then a. The sum accumulates, so r has to start
// at zero.
inline Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}

// Nothing for a singular (or non-finite) matrix.
inline std::optional<Matrix3> inverse(const Matrix3& m) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
    const double k = 1.0 / det;
    // Transposed cofactors over the determinant: for diagonal (2, 4, 5) det is 40 and the first
    // entry 20 / 40 = 0.5.
    return Matrix3{(m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
                   (m[5] * m[6] - m[3] * m[8]) * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
                   (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k};
}

}  // namespace mat3
}  // namespace qf::imaging
