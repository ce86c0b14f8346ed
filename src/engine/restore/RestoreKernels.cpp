#include "engine/restore/RestoreKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "imaging/ColorTransfer.h"

namespace qf::Kernels {

using imaging::ColorKernel;
namespace srgb = imaging::srgb;
using imaging::Pixel;
using imaging::Point;

namespace {

using imaging::luminance;

Pixel grey(float v) { return {v, v, v, 1.0f}; }

}  // namespace

namespace {

// The tone curve's powers as tables on the float's bits (OctaveTable) over
// 2^-24 .. 2^8, made once for each kernel: every pixel would otherwise take
// up to five calls of std::pow. Values outside the tables take the formula.
constexpr int kLowOctave = -24, kHighOctave = 8;

// The bent luminance: l in a gamma-2.2 domain moved towards an S-curve.
float bent(float l, float bend) {
    const float pl = std::pow(std::max(l, 0.0f), 1 / 2.2f);
    const float s = pl * pl * (3 - 2 * pl);
    return std::pow(std::clamp(pl + (s - pl) * bend, 0.0f, 1.0f), 2.2f);
}

struct ToneTables {
    std::optional<srgb::OctaveTable> power[3];
    std::optional<srgb::OctaveTable> bent;
};

}  // namespace

ColorKernel restoreTone(std::array<float, 3> gam, float bend) {
    // The contrast step has no gammas and the yellow step no bend: each skips
    // the powers the other needs (a power of 1 is the value itself; without a
    // bend the curve gives back min(l, 1)).
    auto tables = std::make_shared<ToneTables>();
    for (int i = 0; i < 3; ++i)
        if (gam[i] != 1)
            tables->power[i].emplace(kLowOctave, kHighOctave,
                                     [g = double(gam[i])](double x) { return std::pow(x, g); });
    if (bend != 0)
        tables->bent.emplace(kLowOctave, kHighOctave, [bend](double l) { return double(bent(float(l), bend)); });
    // Four pixels at a time, a plane of each channel: the tables' lookups
    // and the scaling run on vectors, the rare value outside a table takes
    // the formula alone. The arithmetic is that of one pixel at a time.
    return ColorKernel("restoreTone", 1, [gam, bend, tables](const Pixel* const* in, Pixel* out, int count, int, int) {
        using f4 = srgb::OctaveTable::f4;
        const Pixel* px = in[0];
        const f4 zero{0, 0, 0, 0}, lo = {0x1p-24f, 0x1p-24f, 0x1p-24f, 0x1p-24f}, hi = {0x1p8f, 0x1p8f, 0x1p8f, 0x1p8f};
        const auto inTable4 = [&](f4 v) { return (v >= lo) & (v < hi); };
        const auto power = [&](int c, f4 v) {
            if (!tables->power[c]) return v;
            const auto inside = inTable4(v);
            const f4 safe = inside ? v : lo;
            f4 r = tables->power[c]->lookup4(safe);
            for (int k = 0; k < 4; ++k)
                if (!inside[k]) r[k] = std::pow(v[k], gam[c]);
            return r;
        };
        const auto curve = [&](f4 l) {
            if (bend == 0) {
                f4 r;
                for (int k = 0; k < 4; ++k) r[k] = std::clamp(l[k], 0.0f, 1.0f);
                return r;
            }
            const auto inside = inTable4(l);
            const f4 safe = inside ? l : lo;
            f4 r = tables->bent->lookup4(safe);
            for (int k = 0; k < 4; ++k)
                if (!inside[k]) r[k] = bent(l[k], bend);
            return r;
        };
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const Pixel* q = px + i;
            f4 c[3] = {f4{q[0].r, q[1].r, q[2].r, q[3].r}, f4{q[0].g, q[1].g, q[2].g, q[3].g},
                       f4{q[0].b, q[1].b, q[2].b, q[3].b}};
            for (int ch = 0; ch < 3; ++ch) c[ch] = power(ch, c[ch] < zero ? zero : c[ch]);
            const f4 l = imaging::kLumaR * c[0] + imaging::kLumaG * c[1] + imaging::kLumaB * c[2];
            const f4 nl = curve(l);
            const f4 floor = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
            const f4 k4 = nl / (l < floor ? floor : l);
            for (int k = 0; k < 4; ++k) out[i + k] = Pixel{c[0][k] * k4[k], c[1][k] * k4[k], c[2][k] * k4[k], px[i + k].a};
        }
        for (; i < count; ++i) {
            f4 c[3] = {};
            c[0][0] = px[i].r, c[1][0] = px[i].g, c[2][0] = px[i].b;
            for (int ch = 0; ch < 3; ++ch) c[ch] = power(ch, c[ch] < zero ? zero : c[ch]);
            const f4 l = imaging::kLumaR * c[0] + imaging::kLumaG * c[1] + imaging::kLumaB * c[2];
            const f4 nl = curve(l);
            const float k = nl[0] / std::max(l[0], 0.0001f);
            out[i] = Pixel{c[0][0] * k, c[1][0] * k, c[2][0] * k, px[i].a};
        }
    });
}

ColorKernel toned(std::array<float, 3> tint) {
    return ColorKernel::perPixel<1>("toned", [tint](Point, const Pixel& px) {
        const float l = luminance(px);
        return Pixel{l * tint[0], l * tint[1], l * tint[2], px.a};
    });
}

ColorKernel regrain(float lim) {
    return ColorKernel::perPixel<3>("regrain", [lim](Point, const Pixel& low, const Pixel& src, const Pixel& mid) {
        auto d = [lim](float s, float m) { return std::clamp(s - m, -lim, lim); };
        return Pixel{std::max(low.r + d(src.r, mid.r), 0.0f), std::max(low.g + d(src.g, mid.g), 0.0f),
                     std::max(low.b + d(src.b, mid.b), 0.0f), low.a};
    });
}

const ColorKernel& lineKey() {
    static const ColorKernel kernel = ColorKernel::perPixel<2>(
        "lineKey", [](Point, const Pixel& along, const Pixel& across) {
            return grey(lineKeyOf(along.r, across.r));
        });
    return kernel;
}

ColorKernel loneMark(float limit) {
    return ColorKernel::perPixel<3>("loneMark",
                                    [limit](Point, const Pixel& mark, const Pixel& line, const Pixel& crowd) {
                                        return grey(loneMarkOf(mark.r, line.r, crowd.r, limit));
                                    });
}

ColorKernel brightKey(float gain, float floor, float level) {
    return ColorKernel::perPixel<2>("brightKey", [gain, floor, level](Point, const Pixel& img, const Pixel& under) {
        return grey(brightKeyOf(luminance(img), luminance(under), gain, floor, level));
    });
}

ColorKernel darkKey(float gain, float floor, float ceiling, float level) {
    return ColorKernel::perPixel<2>("darkKey", [gain, floor, ceiling, level](Point, const Pixel& img,
                                                                             const Pixel& around) {
        return grey(darkKeyOf(luminance(img), luminance(around), gain, floor, ceiling, level));
    });
}

ColorKernel flatArea(float gain) {
    return ColorKernel::perPixel<2>("flatArea", [gain](Point, const Pixel& a, const Pixel& b) {
        const float d = std::abs(luminance(a - b)) / std::max(luminance(b), 0.01f);
        return grey(1 - std::clamp((d - 0.04f) * gain, 0.0f, 1.0f));
    });
}

}  // namespace qf::Kernels
