/*
 * Maps colours through a three-dimensional lookup table. colorCubeWithColorSpace checks the table
 * and wraps a Cube in a pointwise node, which is then run on spans of pixels. Each span is cut
 * into chunks, and a chunk passes through three loops that hand on their results first in a small
 * stack buffer and then in the output itself. The table is only read and stays shared with the
 * caller.
 */
#include "imaging/filters/ColorCube.h"

#include <cmath>
#include <cstring>

#include "imaging/ColorTransfer.h"
#include "imaging/graph/FastCurves.h"
#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

using i4 = std::int32_t __attribute__((vector_size(16)));

// Applies the cube to a span in three simple loops (coordinates, lookups,
// back to the working space) that the compiler keeps tight.
struct Cube {
    // Shared ownership keeps the table alive as long as a copy of this functor exists.
    CubeBytes bytes;
    int n;
    bool srgb;
    bool opaque;  // every entry has alpha 1 (the usual case): alpha passes through
    const UnitCurves* curves = &unitCurves();
    const srgb::Curves* general = &srgb::curves();

    static constexpr int kChunk = 256;

    void operator()(const float* const* inputs, float* out, int, int, int count) const {
        if (srgb) run<true>(inputs[0], out, count);
        else run<false>(inputs[0], out, count);
    }

    // Branch-free per pixel (clamps as min/max, the curve tables read lane by
    // lane), so the loops stay tight.
    template <bool Srgb>
    void run(const float* in, float* out, int count) const {
        const float* data = reinterpret_cast<const float*>(bytes->data());
        const float scale = static_cast<float>(n - 1);
        const float* enc = curves->enc;
        const float* dec = curves->dec;
        const f4 zero{0, 0, 0, 0}, one{1, 1, 1, 1};
        alignas(16) float coord[4 * kChunk];
        for (int done = 0; done < count; done += kChunk) {
            const int m = std::min(kChunk, count - done);
            const float* src = in + 4 * done;
            float* dst = out + 4 * done;
            // Lattice coordinates of the unpremultiplied, clamped colour.
            for (int i = 0; i < m; ++i) {
                f4 p = load4(src + 4 * i);
                // An alpha of 0 or less gives k = 0, so such a pixel looks up black instead of
                // dividing by zero.
                float a = p[3], k = a == 1.0f ? 1.0f : (a > 0 ? 1.0f / a : 0.0f);
                f4 v = vclamp(p * k, zero, one);
                // Has to follow the clamp, since read3 takes only values in 0..1.
                if constexpr (Srgb) v = read3(enc, UnitCurves::kEnc, v);
                store4(coord + 4 * i, v * scale);
            }
            // Trilinear lookups.
            const std::ptrdiff_t dg = 4 * n, db = 4 * n * n;
            for (int i = 0; i < m; ++i) {
                f4 idx = load4(coord + 4 * i);
                i4 i0 = __builtin_convertvector(idx, i4);
                // The last cell starts at n − 2, so the upper neighbours stay inside the table.
                // With n = 33 an input of 1 has coordinate 32, which becomes cell 31 with t = 1
                // and so lands on entry 32.
                i0 = i0 < n - 2 ? i0 : i4{} + (n - 2);
                f4 t = idx - __builtin_convertvector(i0, f4);
                const float* q = data + 4 * ((static_cast<std::ptrdiff_t>(i0[2]) * n + i0[1]) * n + i0[0]);
                f4 tr = splat(t[0]), tg = splat(t[1]), tb = splat(t[2]);
                // Red is interpolated first. The digits in c00 to c11 are the green and blue
                // corners, merged in that order by the next two steps.
                f4 c00 = load4(q) + (load4(q + 4) - load4(q)) * tr;
                f4 c10 = load4(q + dg) + (load4(q + dg + 4) - load4(q + dg)) * tr;
                f4 c01 = load4(q + db) + (load4(q + db + 4) - load4(q + db)) * tr;
                f4 c11 = load4(q + db + dg) + (load4(q + db + dg + 4) - load4(q + db + dg)) * tr;
                f4 c0 = c00 + (c10 - c00) * tg, c1 = c01 + (c11 - c01) * tg;
                store4(dst + 4 * i, c0 + (c1 - c0) * tb);
            }
            // Back to linear light, times the alphas.
            for (int i = 0; i < m; ++i) {
                f4 e = load4(dst + 4 * i);
                // The pixel's alpha is read after dst has received the lookups, so the output must
                // not share memory with the input.
                float a = src[4 * i + 3];
                float ea = opaque ? 1.0f : e[3];
                float k = ea == 1.0f ? 1.0f : (ea > 0 ? 1.0f / ea : 0.0f);
                float oa = ea * a;
                // Takes the entry's own alpha out before any decoding. A stored 0.2 with alpha 0.5
                // is the colour 0.4; on a pixel of alpha 0.5 the result has alpha 0.25 and, in a
                // working-space cube, the premultiplied value 0.1.
                f4 v = e * k;
                if constexpr (Srgb) {
                    // Entries may hold colours outside 0..1, which the table does not cover; those
                    // channels go through the general curve.
                    if (v[0] >= 0.0f && v[0] <= 1.0f && v[1] >= 0.0f && v[1] <= 1.0f && v[2] >= 0.0f && v[2] <= 1.0f) {
                        v = read3(dec, UnitCurves::kDec, v);
                    } else {
                        for (int c = 0; c < 3; ++c)
                            v[c] = v[c] >= 0.0f && v[c] <= 1.0f ? curves->decode01(v[c]) : general->decode(v[c]);
                    }
                }
                v *= oa;
                v[3] = oa;
                store4(dst + 4 * i, v);
            }
        }
    }

    // UnitCurves::read on the colour lanes of v (each in 0..1); lane 3 is 0.
    static f4 read3(const float* t, int size, f4 v) {
        f4 x = v * static_cast<float>(size);
        i4 i = __builtin_convertvector(x, i4);
        f4 f = x - __builtin_convertvector(i, f4);
        // At v = 1 the index equals size and t[size + 1] is read as well, so a table needs size +
        // 2 entries.
        f4 a{t[i[0]], t[i[1]], t[i[2]], 0}, b{t[i[0] + 1], t[i[1] + 1], t[i[2] + 1], 0};
        return a + f * (b - a);
    }
};

}  // namespace

Image colorCubeWithColorSpace(const Image& input, int dimension, CubeBytes data, CubeSpace space) {
    // Two entries per axis are the least that form a cell to interpolate in.
    if (!input || !data || dimension < 2 || dimension > 128) return {};
    std::size_t expected = static_cast<std::size_t>(dimension) * dimension * dimension * 16;
    if (data->size() != expected) return {};
    const float* f = reinterpret_cast<const float*>(data->data());
    bool opaque = true;
    // Looks at every fourth float, the alphas, and stops at the first that is not 1.
    for (std::size_t i = 3; i < expected / 4 && opaque; i += 4) opaque = f[i] == 1.0f;
    Cube cube{std::move(data), dimension, space == CubeSpace::sRGB, opaque};
    return Image(makePointwise("colorCube", input.extent(), {input.node()}, cube));
}

Image colorCube(const Image& input, int dimension, CubeBytes data) {
    return colorCubeWithColorSpace(input, dimension, std::move(data), CubeSpace::working);
}

// n must be at least 2, because n − 1 is the divisor.
CubeBytes identityCube(int n) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(n) * n * n * 16);
    float* f = reinterpret_cast<float*>(bytes->data());
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r, f += 4) {
                // With n = 3 the entry for r = 1, g = 0, b = 2 is number (2·3 + 0)·3 + 1 = 19 and
                // holds (0.5, 0, 1).
                f[0] = float(r) / float(n - 1), f[1] = float(g) / float(n - 1), f[2] = float(b) / float(n - 1);
                f[3] = 1;
            }
    return bytes;
}

}  // namespace qf::imaging::filters
