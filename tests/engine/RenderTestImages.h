#pragma once
// Small synthetic images for the render engine's tests, and pixel reads.
#include <gtest/gtest.h>

#include <functional>

#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Image.h"

namespace rendertest {

using qf::imaging::Image;
using qf::imaging::Pixel;

// A linear float image of w × h whose pixel at graph position (x, y) (pixel
// index, bottom row y = 0) is f(x, y).
inline Image imageOf(int w, int h, const std::function<Pixel(int x, int y)>& f) {
    qf::imaging::Bitmap bm(w, h, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB);
    bm.premultiplied = true;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            Pixel p = f(x, h - 1 - row);
            float* d = bm.row<float>(row) + 4 * x;
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        }
    return Image::fromBitmap(std::move(bm));
}

inline Image flat(int w, int h, float v) {
    return imageOf(w, h, [v](int, int) { return Pixel{v, v, v, 1}; });
}

// The working-space pixel at pixel index (x, y).
inline Pixel at(const Image& im, int x, int y) {
    static const qf::imaging::Context ctx;
    auto p = ctx.readPixel(im, {x + 0.5, y + 0.5});
    EXPECT_TRUE(p.has_value());
    return p.value_or(Pixel{-1, -1, -1, -1});
}

inline Pixel average(const Image& im, const qf::imaging::Rect& area) {
    static const qf::imaging::Context ctx;
    auto p = ctx.averagePixel(im, area);
    EXPECT_TRUE(p.has_value());
    return p.value_or(Pixel{-1, -1, -1, -1});
}

}  // namespace rendertest
