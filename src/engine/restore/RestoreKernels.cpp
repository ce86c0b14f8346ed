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

bool inTable(float v) { return v >= 0x1p-24f && v < 0x1p8f; }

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
    const bool plain = gam[0] == 1 && gam[1] == 1 && gam[2] == 1;
    auto tables = std::make_shared<ToneTables>();
    for (int i = 0; i < 3; ++i)
        if (gam[i] != 1)
            tables->power[i].emplace(kLowOctave, kHighOctave,
                                     [g = double(gam[i])](double x) { return std::pow(x, g); });
    if (bend != 0)
        tables->bent.emplace(kLowOctave, kHighOctave, [bend](double l) { return double(bent(float(l), bend)); });
    return ColorKernel::perPixel<1>("restoreTone", [gam, bend, plain, tables](Point, const Pixel& px) {
        float c[3] = {std::max(px.r, 0.0f), std::max(px.g, 0.0f), std::max(px.b, 0.0f)};
        if (!plain)
            for (int i = 0; i < 3; ++i)
                if (tables->power[i]) c[i] = inTable(c[i]) ? (*tables->power[i])(c[i]) : std::pow(c[i], gam[i]);
        const float l = luminance({c[0], c[1], c[2], 1});
        float nl;
        if (bend == 0) nl = std::clamp(l, 0.0f, 1.0f);
        else nl = inTable(l) ? (*tables->bent)(l) : bent(l, bend);
        const float k = nl / std::max(l, 0.0001f);
        return Pixel{c[0] * k, c[1] * k, c[2] * k, px.a};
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
