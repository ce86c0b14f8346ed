/*
 * Builds float images from a per-pixel function and renders graphs back into a vector, flipping
 * rows both ways so that tests count y from the bottom throughout.
 */
#pragma once
// Small helpers for image-graph tests: images from float arrays and back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "imaging/Context.h"
#include "imaging/Image.h"

namespace graphtest {

using qf::imaging::Image;
using qf::imaging::Pixel;
using qf::imaging::Rect;

// Premultiplied working-space pixels; f(x, y) with y counted from the bottom.
inline Image makeImage(int w, int h, const std::function<Pixel(int, int)>& f) {
    qf::imaging::Bitmap bm(w, h, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::raw);
    bm.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = f(x, y);
            // Bitmaps store the top row first, so with h = 4, y = 0 lands in row 3; each pixel
            // takes four floats.
            float* d = bm.row<float>(h - 1 - y) + 4 * x;
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        }
    return Image::fromBitmap(std::move(bm));
}

inline Image flat(int w, int h, Pixel p) {
    return makeImage(w, h, [p](int, int) { return p; });
}

// The rendered pixels of `r` (rows from the bottom: at(x, y)).
struct Pixels {
    Rect rect;
    std::vector<Pixel> px;
    const Pixel& at(int x, int y) const {
        // Coordinates are the graph's, not offsets: for a rect {10, 20, 8, 4}, at(12, 21) reads
        // index 1 * 8 + 2 = 10. There is no bounds check.
        return px[static_cast<std::size_t>(y - int(rect.y)) * int(rect.width) + (x - int(rect.x))];
    }
    double sum(int channel) const {
        double s = 0;
        // Channels 0 to 3 step from r through g and b to a, which relies on Pixel holding them
        // contiguously.
        for (const Pixel& p : px) s += (&p.r)[channel];
        return s;
    }
};

inline Pixels render(const Image& im, const Rect& r) {
    static const qf::imaging::Context ctx;
    Pixels out{r, {}};
    auto bm = ctx.render(im, r, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::raw, true);
    EXPECT_TRUE(bm.has_value());
    // EXPECT_TRUE doesn't stop the test, so a failed render returns with px empty.
    if (!bm) return out;
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) {
            const float* s = bm->row<float>(bm->height - 1 - y) + 4 * x;
            out.px.push_back({s[0], s[1], s[2], s[3]});
        }
    return out;
}

// The vector's checked at() throws std::out_of_range if the render failed.
inline Pixel pixel(const Image& im, int x, int y) { return render(im, Rect{double(x), double(y), 1, 1}).px.at(0); }

inline void expectPixel(const Pixel& a, const Pixel& b, float tol, const char* what = "") {
    EXPECT_NEAR(a.r, b.r, tol) << what;
    EXPECT_NEAR(a.g, b.g, tol) << what;
    EXPECT_NEAR(a.b, b.b, tol) << what;
    EXPECT_NEAR(a.a, b.a, tol) << what;
}

}  // namespace graphtest
