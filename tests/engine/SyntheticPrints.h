#pragma once
// Generated pictures for the restoration and levelling tests: a small
// "photo" with real detail (soft shapes, hard edges, thin print lines), the
// same photo aged into an old print (faded, yellowed, scratched, specked,
// grainy), tilted horizons drawn analytically, and a pattern without any
// dominant line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Image.h"

namespace synth {

using qf::imaging::Image;
using qf::imaging::Pixel;

// A linear float image; f(x, y) gives the pixel at column x of row y, row 0 at the top.
inline Image imageOf(int w, int h, const std::function<Pixel(int x, int y)>& f) {
    qf::imaging::Bitmap bm(w, h, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB);
    bm.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = f(x, y);
            float* d = bm.row<float>(y) + 4 * x;
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        }
    return Image::fromBitmap(std::move(bm));
}

inline Image flat(int w, int h, Pixel p) {
    return imageOf(w, h, [p](int, int) { return p; });
}

// The rendered pixels of an image over its extent: four floats a pixel, row 0 at the top.
struct Pixels {
    int w = 0, h = 0;
    std::vector<float> v;
    Pixel at(int x, int y) const {
        const float* p = v.data() + (static_cast<std::size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};
inline Pixels read(const Image& image, qf::imaging::RenderStats* stats = nullptr) {
    static const qf::imaging::Context ctx;
    const auto e = image.extent();
    auto bm = ctx.render(image, e, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB, true, stats);
    Pixels out;
    if (!bm) return out;
    out.w = bm->width, out.h = bm->height;
    out.v.resize(static_cast<std::size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y)
        std::copy_n(bm->row<float>(y), out.w * 4, out.v.data() + static_cast<std::size_t>(y) * out.w * 4);
    return out;
}

inline float luma(const Pixel& p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

// The strokes of a block of small letter-like glyphs (7 × 10 pixel cells,
// 1-pixel strokes) in the lower right of the picture.
inline bool inText(int x, int y, int w, int h) {
    const int x0 = int(w * 0.5), y0 = int(h * 0.6), x1 = int(w * 0.9), y1 = int(h * 0.75);
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const int cell = (x - x0) / 7 + 3 * ((y - y0) / 10), cx = (x - x0) % 7, cy = (y - y0) % 10;
    if (cy >= 7 || cx >= 5) return false;
    return (cx == 0) || (cy == 0 && cell % 2 == 0) || (cy == 6 && cell % 3 != 1) || (cx == 4 && cell % 4 == 1) ||
           (cy == 3 && cell % 5 == 2);
}

// The clean photo, sRGB-encoded values 0..1 before decoding: a blue sky
// over grey-green ground, a neutral dark block with hard edges, a red disc,
// a neutral grey-step wedge along the bottom and a block of small printed
// letters: detail that restoration must keep.
inline Pixel cleanEncoded(int x, int y, int w, int h) {
    const double u = double(x) / w, v = double(y) / h;
    double r, g, b;
    if (v < 0.45) r = 0.45 + 0.3 * v, g = 0.6 + 0.2 * v, b = 0.9 - 0.1 * v;  // sky
    else r = 0.5 - 0.2 * v, g = 0.55 - 0.22 * v, b = 0.48 - 0.22 * v;      // ground
    if (u > 0.1 && u < 0.4 && v > 0.5 && v < 0.85) r = g = b = 0.12;        // dark block
    const double dx = u - 0.7, dy = v - 0.3;
    if (dx * dx + dy * dy < 0.012) r = 0.9, g = 0.3, b = 0.25;              // red disc
    if (v > 0.9) r = g = b = std::floor(u * 6) / 6 * 0.8 + 0.1;              // grey wedge
    if (inText(x, y, w, h)) r = g = b = 0.05;                                // printed letters
    return {float(r), float(g), float(b), 1};
}

inline float toLinear(double e) { return float(std::pow(std::clamp(e, 0.0, 1.0), 2.2)); }

struct OldPrint {
    Image clean;          // the photo itself, linear
    Image aged;           // faded, yellowed, grainy, scratched and specked
    std::vector<std::pair<int, int>> specks;  // centres of the specks (x, y from the top)
    int w = 0, h = 0;
};

// Ages the photo: the tonal range squeezed into 0.25..0.75 (sRGB-encoded),
// blue lowered and red raised (yellow stain), mild grain, two long thin
// scratches (one bright, one dark) and `speckCount` small dark and bright
// specks of 2 pixels radius away from the detail.
inline OldPrint oldPrint(int w, int h, int speckCount, unsigned seed = 7) {
    OldPrint out;
    out.w = w, out.h = h;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
    std::vector<std::tuple<int, int, bool>> specks;
    while (static_cast<int>(specks.size()) < speckCount) {
        const int x = px(rng), y = py(rng);
        if (x < 6 || y < 6 || x >= w - 6 || y >= h - 6) continue;
        specks.push_back({x, y, specks.size() % 2 == 0});
        out.specks.push_back({x, y});
    }
    std::vector<float> grain(static_cast<std::size_t>(w) * h);
    std::normal_distribution<float> noise(0, 0.012f);
    for (float& g : grain) g = noise(rng);

    out.clean = imageOf(w, h, [&](int x, int y) {
        const Pixel e = cleanEncoded(x, y, w, h);
        return Pixel{toLinear(e.r), toLinear(e.g), toLinear(e.b), 1};
    });
    out.aged = imageOf(w, h, [&](int x, int y) {
        const Pixel c = cleanEncoded(x, y, w, h);
        const double n = grain[static_cast<std::size_t>(y) * w + x];
        double e[3] = {0.25 + 0.5 * c.r + n, 0.25 + 0.5 * c.g + n, 0.25 + 0.5 * c.b + n};
        // Scratches: a bright hair across the top half, a dark one lower down.
        const double s1 = std::abs((y - 0.2 * h) - 0.35 * (x - 0.1 * w));
        const double s2 = std::abs((y - 0.55 * h) + 0.5 * (x - 0.55 * w));
        auto paint = [&e](double v) { e[0] = e[1] = e[2] = v; };
        if (s1 < 0.9 && x > 0.1 * w && x < 0.6 * w) paint(0.92);
        if (s2 < 0.9 && x > 0.55 * w && x < 0.95 * w) paint(0.12);
        for (const auto& [sx, sy, bright] : specks)
            if ((x - sx) * (x - sx) + (y - sy) * (y - sy) <= 4) paint(bright ? 0.95 : 0.08);
        // Yellow stain: red up, blue down.
        return Pixel{toLinear(e[0] * 1.06 + 0.02), toLinear(e[1] * 0.98), toLinear(e[2] * 0.72), 1};
    });
    return out;
}

// A horizon tilted clockwise (as displayed) by `degrees`: bright sky above a
// dark ground, anti-aliased by 4 × 4 supersampling, with faint texture.
inline Image tiltedHorizon(int w, int h, double degrees) {
    const double t = std::tan(degrees * std::numbers::pi / 180);
    return imageOf(w, h, [=](int x, int y) {
        double sky = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
                // Row grows downwards: clockwise tilt makes the line fall to the right.
                if (sy < h * 0.45 + (sx - w / 2.0) * t) sky += 1.0 / 16;
            }
        const float v = float(0.05 + 0.6 * sky + 0.01 * std::sin(x * 0.37) * std::sin(y * 0.23));
        return Pixel{v, v, v, 1};
    });
}

// Blurred random blocks of 8 pixels: edges in every direction, none dominant.
inline Image blobs(int w, int h, unsigned seed = 11) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    const Image cells = imageOf(w / 8, h / 8, [&](int, int) {
        const float v = u(rng) < 0.5f ? 0.05f : 0.8f;
        return Pixel{v, v, v, 1};
    });
    const Image big = cells.transformed(qf::imaging::AffineTransform::scale(8, 8));
    return qf::imaging::filters::gaussianBlur(big.clampedToExtent(), 6).cropped(big.extent());
}

}  // namespace synth
