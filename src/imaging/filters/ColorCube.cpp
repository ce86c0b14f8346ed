#include "imaging/filters/ColorCube.h"

#include <cmath>
#include <cstring>

#include "imaging/ColorTransfer.h"
#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

using i4 = std::int32_t __attribute__((vector_size(16)));

struct Cube {
    CubeBytes bytes;
    int n;
    bool srgb;
    bool opaque;  // every entry has alpha 1 (the usual case): alpha passes through
    const srgb::Curves* curves = &srgb::curves();

    f4 operator()(f4 p) const {
        const float* data = reinterpret_cast<const float*>(bytes->data());
        float a = p[3];
        f4 c = unpremul(p);
        if (srgb) c = curves->encode4(c);
        f4 idx = vclamp(c, f4{0, 0, 0, 0}, f4{1, 1, 1, 1}) * static_cast<float>(n - 1);
        i4 i0 = __builtin_convertvector(idx, i4);
        i0 = i0 < n - 2 ? i0 : i4{} + (n - 2);
        f4 t = idx - __builtin_convertvector(i0, f4);
        const std::ptrdiff_t dg = 4 * n, db = 4 * n * n;
        const float* q = data + 4 * ((static_cast<std::ptrdiff_t>(i0[2]) * n + i0[1]) * n + i0[0]);
        f4 c000 = load4(q), c100 = load4(q + 4), c010 = load4(q + dg), c110 = load4(q + dg + 4);
        f4 c001 = load4(q + db), c101 = load4(q + db + 4), c011 = load4(q + db + dg), c111 = load4(q + db + dg + 4);
        f4 tr = splat(t[0]), tg = splat(t[1]), tb = splat(t[2]);
        f4 c00 = c000 + (c100 - c000) * tr, c10 = c010 + (c110 - c010) * tr;
        f4 c01 = c001 + (c101 - c001) * tr, c11 = c011 + (c111 - c011) * tr;
        f4 c0 = c00 + (c10 - c00) * tg, c1 = c01 + (c11 - c01) * tg;
        f4 e = c0 + (c1 - c0) * tb;
        if (opaque) {
            f4 out = srgb ? curves->decode4(e) : e;
            out = out * a;
            out[3] = a;
            return out;
        }
        float ea = e[3];
        f4 out = ea == 1.0f ? e : unpremul(e);
        if (srgb) out = curves->decode4(out);
        float oa = ea * a;
        out = out * oa;
        out[3] = oa;
        return out;
    }
};

}  // namespace

Image colorCubeWithColorSpace(const Image& input, int dimension, CubeBytes data, CubeSpace space) {
    if (!input || !data || dimension < 2 || dimension > 128) return {};
    std::size_t expected = static_cast<std::size_t>(dimension) * dimension * dimension * 16;
    if (data->size() != expected) return {};
    const float* f = reinterpret_cast<const float*>(data->data());
    bool opaque = true;
    for (std::size_t i = 3; i < expected / 4 && opaque; i += 4) opaque = f[i] == 1.0f;
    Cube cube{std::move(data), dimension, space == CubeSpace::sRGB, opaque};
    return Image(makePointwise("colorCube", input.extent(), {input.node()}, perPixel1(cube)));
}

Image colorCube(const Image& input, int dimension, CubeBytes data) {
    return colorCubeWithColorSpace(input, dimension, std::move(data), CubeSpace::working);
}

CubeBytes identityCube(int n) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(n) * n * n * 16);
    float* f = reinterpret_cast<float*>(bytes->data());
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r, f += 4) {
                f[0] = float(r) / float(n - 1), f[1] = float(g) / float(n - 1), f[2] = float(b) / float(n - 1);
                f[3] = 1;
            }
    return bytes;
}

}  // namespace qf::imaging::filters
