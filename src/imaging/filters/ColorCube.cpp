#include "imaging/filters/ColorCube.h"

#include <cmath>
#include <cstring>

#include "imaging/ColorTransfer.h"
#include "imaging/graph/Pointwise.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

struct Cube {
    CubeBytes bytes;
    int n;
    bool srgb;

    f4 entry(int r, int g, int b) const {
        return load4(reinterpret_cast<const float*>(bytes->data()) + 4 * ((static_cast<std::size_t>(b) * n + g) * n + r));
    }

    f4 operator()(f4 p) const {
        float a = p[3];
        f4 c = unpremul(p);
        float idx[3];
        int i0[3];
        float t[3];
        for (int k = 0; k < 3; ++k) {
            float v = srgb ? srgb::encode(c[k]) : c[k];
            v = v > 0 ? (v < 1 ? v : 1) : 0;
            idx[k] = v * static_cast<float>(n - 1);
            i0[k] = std::min(static_cast<int>(idx[k]), n - 2);
            t[k] = idx[k] - static_cast<float>(i0[k]);
        }
        const int r = i0[0], g = i0[1], b = i0[2];
        f4 c000 = entry(r, g, b), c100 = entry(r + 1, g, b), c010 = entry(r, g + 1, b), c110 = entry(r + 1, g + 1, b);
        f4 c001 = entry(r, g, b + 1), c101 = entry(r + 1, g, b + 1), c011 = entry(r, g + 1, b + 1),
           c111 = entry(r + 1, g + 1, b + 1);
        f4 c00 = c000 + (c100 - c000) * t[0], c10 = c010 + (c110 - c010) * t[0];
        f4 c01 = c001 + (c101 - c001) * t[0], c11 = c011 + (c111 - c011) * t[0];
        f4 c0 = c00 + (c10 - c00) * t[1], c1 = c01 + (c11 - c01) * t[1];
        f4 e = c0 + (c1 - c0) * t[2];
        float ea = e[3];
        f4 out = ea == 1.0f ? e : unpremul(e);
        if (srgb)
            for (int k = 0; k < 3; ++k) out[k] = srgb::decode(out[k]);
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
    Cube cube{std::move(data), dimension, space == CubeSpace::sRGB};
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
