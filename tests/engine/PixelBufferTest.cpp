// Analysis buffers: their size and row order, patch averages, and the
// estimate of the colour of a scene's light.
#include <gtest/gtest.h>

#include "RenderTestImages.h"
#include "engine/source/ImageAnalyzer.h"
#include "engine/source/PixelBuffer.h"

using namespace qf;
using imaging::Image;
using imaging::Pixel;
using rendertest::imageOf;

namespace {

const imaging::Context context;

// A buffer filled by f(x, y) with rows from the top.
PixelBuffer bufferOf(int w, int h, const std::function<std::array<float, 3>(int x, int y)>& f) {
    PixelBuffer b;
    b.width = w;
    b.height = h;
    b.pixels.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = f(x, y);
            float* p = b.pixels.data() + (std::size_t(y) * w + x) * 4;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 1;
        }
    return b;
}

void expectTriple(const ColorTriple& v, double r, double g, double b, double tol = 1e-9) {
    EXPECT_NEAR(v[0], r, tol);
    EXPECT_NEAR(v[1], g, tol);
    EXPECT_NEAR(v[2], b, tol);
}

}  // namespace

TEST(PixelBuffer, SizeIsTheScaledExtentTruncatedNeverEnlarged) {
    struct Case {
        int w, h;
        double maxSide;
        std::int64_t bw, bh;
    };
    for (const Case& c : {Case{1000, 10, 480, 480, 4}, {100, 1, 10, 10, 1}, {300, 200, 480, 300, 200},
                          {2400, 1600, 640, 640, 426}}) {
        auto b = PixelBuffer::make(rendertest::flat(c.w, c.h, 0.5f), context, c.maxSide);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width, c.bw) << c.w << "x" << c.h;
        EXPECT_EQ(b->height, c.bh) << c.w << "x" << c.h;
        EXPECT_EQ(b->pixels.size(), std::size_t(c.bw * c.bh * 4));
    }
    EXPECT_FALSE(PixelBuffer::make(Image::constantColor({1, 0, 0, 1}), context, 480));
    EXPECT_FALSE(PixelBuffer::make(Image::empty(), context, 480));
    EXPECT_FALSE(PixelBuffer::make(Image(), context, 480));
}

TEST(PixelBuffer, RowsRunFromTheTopAndTheExtentIsMovedToTheOrigin) {
    // Red in the top row of the image (graph y = h − 1), blue at the bottom.
    const Image image = imageOf(8, 6, [](int, int y) {
        return y == 5 ? Pixel{1, 0, 0, 1} : y == 0 ? Pixel{0, 0, 1, 1} : Pixel{0.2f, 0.2f, 0.2f, 1};
    });
    auto b = PixelBuffer::make(image, context, 100);
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->pixel(3, 0)[0], 1);
    EXPECT_FLOAT_EQ(b->pixel(3, 5)[2], 1);
    auto moved = PixelBuffer::make(image.translated(-37, 120), context, 100);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, *b);
}

TEST(PixelBuffer, AverageOverAClippedSquare) {
    const PixelBuffer b = bufferOf(4, 4, [](int x, int y) { return std::array<float, 3>{float(x), float(y), float(x * y)}; });
    // Radius 3 at the top-left corner covers the whole 4 × 4 block.
    expectTriple(b.average(0, 0, 3), 1.5, 1.5, 2.25);
    // (1, 1) is clamped to the bottom-right pixel.
    expectTriple(b.average(1, 1, 0), 3, 3, 9);
    expectTriple(b.average(0.5, 0.25, 0), 2, 1, 2);
    // Radius 1 around (2, 1): columns 1..3, rows 0..2.
    expectTriple(b.average(0.5, 0.25, 1), 2, 1, 2);
    // Outside what callers pass, still safe.
    expectTriple(b.average(std::nan(""), -4, -2), 0, 0, 0);
    expectTriple(PixelBuffer{}.average(0.5, 0.5, 3), 0, 0, 0);
}

TEST(ImageAnalyzer, NeutralEstimate) {
    // A neutral scene.
    expectTriple(ImageAnalyzer::neutralEstimate(bufferOf(20, 20, [](int, int) { return std::array<float, 3>{0.4f, 0.4f, 0.4f}; })),
                 1, 1, 1);
    // Every pixel near clipping: nothing usable.
    expectTriple(ImageAnalyzer::neutralEstimate(bufferOf(10, 10, [](int, int) { return std::array<float, 3>{0.98f, 0.5f, 0.3f}; })),
                 1, 1, 1);
    // A warm cast on grey surfaces: red above 1, blue below, blended 35 : 65.
    const ColorTriple warm = ImageAnalyzer::neutralEstimate(
        bufferOf(20, 20, [](int x, int) { return std::array<float, 3>{0.5f * (x % 2 ? 1.2f : 1.1f), 0.5f, 0.4f}; }));
    EXPECT_GT(warm[0], 1.1);
    EXPECT_EQ(warm[1], 1);
    EXPECT_LT(warm[2], 1);

    // Saturated colours only: no near-neutral weight, the plain grey world.
    const PixelBuffer colourful =
        bufferOf(10, 10, [](int x, int) { return x % 2 ? std::array<float, 3>{0.6f, 0.1f, 0.05f} : std::array<float, 3>{0.05f, 0.1f, 0.6f}; });
    const ColorTriple grey = ImageAnalyzer::neutralEstimate(colourful);
    expectTriple(grey, (0.6 + 0.05) / 0.2, 1, (0.05 + 0.6) / 0.2, 1e-5);

    // Dark pixels count for the median only: half the frame black, half a
    // warm grey; the estimate is the warm grey's ratio.
    const PixelBuffer halfDark = bufferOf(10, 10, [](int x, int) {
        return x < 5 ? std::array<float, 3>{0.001f, 0.001f, 0.001f} : std::array<float, 3>{0.36f, 0.3f, 0.24f};
    });
    expectTriple(ImageAnalyzer::neutralEstimate(halfDark), 1.2, 1, 0.8, 1e-5);

    // NaN pixels are left out rather than poisoning the result.
    PixelBuffer damaged = bufferOf(10, 10, [](int, int) { return std::array<float, 3>{0.4f, 0.4f, 0.4f}; });
    damaged.pixels[5] = std::nanf("");
    expectTriple(ImageAnalyzer::neutralEstimate(damaged), 1, 1, 1);
}
