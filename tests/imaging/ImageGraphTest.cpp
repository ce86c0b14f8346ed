// The image graph's core: extents, the bottom-left origin against top-first
// bitmaps, demand-driven evaluation, thread safety and custom kernels.
#include <gtest/gtest.h>

#include <QImage>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Image.h"
#include "imaging/Kernel.h"
#include "imaging/Parallel.h"
#include "GraphTestSupport.h"

using namespace qf::imaging;

namespace {

// A bitmap whose every pixel is distinct: r = x/w, g = row/h (row 0 = top).
Bitmap gradientBitmap(int w, int h, PixelFormat f = PixelFormat::RGBAf) {
    Bitmap bm(w, h, f, Encoding::linearSRGB);
    bm.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (f == PixelFormat::RGBAf) {
                float* p = bm.row<float>(y) + 4 * x;
                p[0] = float(x) / w, p[1] = float(y) / h, p[2] = 0.25f, p[3] = 1;
            } else {
                std::uint8_t* p = bm.row<std::uint8_t>(y) + 4 * x;
                p[0] = std::uint8_t(x * 255 / std::max(1, w - 1)), p[1] = std::uint8_t(y * 255 / std::max(1, h - 1));
                p[2] = 64, p[3] = 255;
            }
        }
    return bm;
}

Pixel at(const Context& ctx, const Image& im, double x, double y) {
    auto p = ctx.readPixel(im, {x, y});
    EXPECT_TRUE(p.has_value());
    return p.value_or(Pixel{-1, -1, -1, -1});
}

void expectNear(const Pixel& a, const Pixel& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

// A colour kernel that counts the pixels it computes.
ColorKernel countingKernel(std::atomic<long long>& counter) {
    return ColorKernel("count", 1, [&counter](const Pixel* const* in, Pixel* out, int n, int, int) {
        counter += n;
        for (int i = 0; i < n; ++i) out[i] = in[0][i];
    });
}

}  // namespace

TEST(ImageGraph, BitmapRowsAreTopFirstWhileTheGraphOriginIsBottomLeft) {
    Context ctx;
    Image im = Image::fromBitmap(gradientBitmap(8, 4));
    EXPECT_EQ(im.extent(), (Rect{0, 0, 8, 4}));
    // Bitmap row 0 (top) is the image's highest row y = 3.
    EXPECT_FLOAT_EQ(at(ctx, im, 2.5, 3.5).g, 0.0f);
    EXPECT_FLOAT_EQ(at(ctx, im, 2.5, 0.5).g, 0.75f);
    EXPECT_FLOAT_EQ(at(ctx, im, 2.5, 0.5).r, 0.25f);
    // Rendering a window puts the window's top row first.
    auto bm = ctx.render(im, Rect{2, 1, 3, 2}, PixelFormat::RGBAf, Encoding::raw, true);
    ASSERT_TRUE(bm);
    EXPECT_FLOAT_EQ(bm->row<float>(0)[1], 0.25f);  // y = 2 → bitmap row 1 of 4
    EXPECT_FLOAT_EQ(bm->row<float>(1)[1], 0.5f);
    EXPECT_FLOAT_EQ(bm->row<float>(0)[0], 0.25f);  // x = 2
}

TEST(ImageGraph, ExtentRules) {
    Image src = Image::fromBitmap(gradientBitmap(10, 6));
    Image red = Image::constantColor({1, 0, 0, 1});
    struct Case {
        const char* what;
        Image image;
        Rect extent;
    } cases[] = {
        {"constant colour is infinite", red, Rect::infinite()},
        {"crop of a constant", red.cropped({1, 2, 3, 4}), Rect{1, 2, 3, 4}},
        {"crop intersects", src.cropped({5, -3, 20, 5}), Rect{5, 0, 5, 2}},
        {"crop rounds outward", src.cropped({1.5, 1.2, 2, 2}), Rect{1, 1, 3, 3}},
        {"disjoint crop is empty", src.cropped({50, 50, 2, 2}), Rect{}},
        {"clamp is infinite", src.clampedToExtent(), Rect::infinite()},
        {"clamp then crop", src.clampedToExtent().cropped({-4, -4, 18, 14}), Rect{-4, -4, 18, 14}},
        {"translation", src.translated(3, -2), Rect{3, -2, 10, 6}},
        {"scale", src.transformed(AffineTransform::scale(0.5, 2)), Rect{0, 0, 5, 12}},
        {"quarter turn", src.transformed(AffineTransform::rotation(M_PI / 2)), Rect{-6, 0, 6, 10}},
        {"source-over unites", src.composited(src.translated(20, 0)), Rect{0, 0, 30, 6}},
        {"blur grows by three sigma", filters::gaussianBlur(src, 2), Rect{-6, -6, 22, 18}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.image) << c.what;
        const Rect e = c.image.extent();
        EXPECT_NEAR(e.x, c.extent.x, 1e-6) << c.what;
        EXPECT_NEAR(e.y, c.extent.y, 1e-6) << c.what;
        EXPECT_NEAR(e.width, c.extent.width, 1e-6) << c.what;
        EXPECT_NEAR(e.height, c.extent.height, 1e-6) << c.what;
    }
    EXPECT_TRUE(src.clampedToExtent().extent().isInfinite());
    EXPECT_FALSE(Image().cropped({0, 0, 1, 1}));
    EXPECT_FALSE(Image().clampedToExtent());
    EXPECT_FALSE(src.transformed(AffineTransform::scale(0, 1)));
    EXPECT_FALSE(Image().composited(src));
}

TEST(ImageGraph, PixelRectanglesOfInfiniteExtentsKeepTheirArithmeticInInt) {
    // Infinite extents (constant colours, clamped images: every render with
    // highlights, shadows, clarity or sharpening) reach the pixel limit on
    // every side; widths, far edges and grown or moved rectangles must all be
    // what 64-bit arithmetic gives, without wrapping round.
    const IRect all = IRect::covering(Rect::infinite());
    const IRect photo{0, 0, 6000, 4000};
    for (const IRect& r : {all, all.outset(500, 500), all.offset(-300, 700), all.united(photo),
                           all.intersected(all), photo.outset(IRect::kLimit, IRect::kLimit)}) {
        ASSERT_FALSE(r.empty());
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
        EXPECT_EQ(static_cast<long long>(r.x1()), static_cast<long long>(r.x) + r.w);
        EXPECT_EQ(static_cast<long long>(r.y1()), static_cast<long long>(r.y) + r.h);
        EXPECT_LE(r.x1(), IRect::kLimit);
        EXPECT_GE(r.x0(), -IRect::kLimit);
        EXPECT_TRUE(r.contains(photo));
    }
    EXPECT_EQ(all.intersected(photo), photo);
}

TEST(ImageGraph, CropClampAndTransformPixels) {
    Context ctx;
    Image src = Image::fromBitmap(gradientBitmap(10, 6));
    Image crop = src.cropped({2, 2, 3, 3});
    expectNear(at(ctx, crop, 2.5, 2.5), at(ctx, src, 2.5, 2.5));
    expectNear(at(ctx, crop, 1.5, 2.5), Pixel{});  // outside the crop: transparent
    Image clamp = crop.clampedToExtent();
    expectNear(at(ctx, clamp, -100.5, 1000.5), at(ctx, src, 2.5, 4.5));  // top-left corner repeated
    expectNear(at(ctx, clamp, 3.5, -7.5), at(ctx, src, 3.5, 2.5));       // bottom edge column
    // Whole-pixel moves and quarter turns copy pixels exactly.
    expectNear(at(ctx, src.translated(5, 1), 7.5, 3.5), at(ctx, src, 2.5, 2.5), 0);
    Image turned = src.transformed(AffineTransform::rotation(M_PI / 2));  // (x, y) → (−y, x)
    expectNear(at(ctx, turned, -2.5, 7.5), at(ctx, src, 7.5, 2.5), 0);
    Image mirrored = src.transformed(AffineTransform::scale(-1, 1).translatedBy(10, 0));
    expectNear(at(ctx, mirrored, 0.5, 1.5), at(ctx, src, 9.5, 1.5), 0);
    // Half-pixel moves interpolate between neighbours.
    Pixel half = at(ctx, src.translated(0.5, 0), 3.5, 1.5);
    EXPECT_NEAR(half.r, (at(ctx, src, 2.5, 1.5).r + at(ctx, src, 3.5, 1.5).r) / 2, 1e-6);
}

// An enlargement (a brush grid stretched over a photo) samples bilinearly
// with transparent pixels round the input, at the edges as in the middle,
// for a plain stretch and for one with a turn.
TEST(ImageGraph, EnlargementsSampleBilinearlyUpToTheEdges) {
    Context ctx;
    const int w = 7, h = 5;
    const Bitmap bm = gradientBitmap(w, h);
    const Image src = Image::fromBitmap(bm);
    auto value = [&](int i, int j) {  // graph pixel (i, j), transparent outside
        if (i < 0 || j < 0 || i >= w || j >= h) return Pixel{};
        const float* p = bm.row<float>(h - 1 - j) + 4 * i;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    for (const AffineTransform& t : {AffineTransform::scale(3.5, 2.25).translatedBy(0.3, -0.7),
                                     AffineTransform::scale(-2.5, 4).translatedBy(20, 1.1),
                                     AffineTransform::rotation(0.3).scaledBy(3, 3)}) {
        const Image big = src.transformed(t);
        const Rect bounds = big.extent().insetBy(-3, -3).integral();
        const auto out = ctx.render(big, bounds, PixelFormat::RGBAf, Encoding::linearSRGB, true);
        ASSERT_TRUE(out);
        const AffineTransform inv = t.inverted();
        const Rect covered = big.extent().integral();
        for (int row = 0; row < out->height; ++row)
            for (int col = 0; col < out->width; ++col) {
                const Point q = inv.apply(Point{bounds.minX() + col + 0.5, bounds.maxY() - row - 0.5});
                const double u = q.x - 0.5, v = q.y - 0.5;
                const int i = int(std::floor(u)), j = int(std::floor(v));
                const float tx = float(u - std::floor(u)), ty = float(v - std::floor(v));
                const Pixel lo = value(i, j) * (1 - tx) + value(i + 1, j) * tx;
                const Pixel hi = value(i, j + 1) * (1 - tx) + value(i + 1, j + 1) * tx;
                // Nothing is drawn past the whole pixels the stretched extent covers.
                const double gx = bounds.minX() + col, gy = bounds.maxY() - row - 1;
                const bool drawn = gx >= covered.minX() && gx < covered.maxX() && gy >= covered.minY() && gy < covered.maxY();
                const Pixel want = drawn ? lo * (1 - ty) + hi * ty : Pixel{};
                const float* got = out->row<float>(row) + 4 * col;
                SCOPED_TRACE(testing::Message() << "pixel " << col << "," << row);
                expectNear(Pixel{got[0], got[1], got[2], got[3]}, want);
                // A row is read several pixels at a time: the same values,
                // bit for bit, as a pixel read on its own.
                const Pixel alone = at(ctx, big, gx + 0.5, gy + 0.5);
                EXPECT_TRUE(got[0] == alone.r && got[1] == alone.g && got[2] == alone.b && got[3] == alone.a);
            }
    }
}

TEST(ImageGraph, ExifOrientationsTurnPixelsExactly) {
    Context ctx;
    Image src = Image::fromBitmap(gradientBitmap(8, 4)).translated(10, 20);
    Pixel topLeft = at(ctx, src, 10.5, 23.5), topRight = at(ctx, src, 17.5, 23.5);
    // Where the stored top-left and top-right pixels end up (offsets from the
    // new extent's corner), and whether width and height swap.
    struct Case {
        int o;
        bool swap;
        Point tl, tr;
    } cases[] = {{1, false, {0.5, 3.5}, {7.5, 3.5}}, {2, false, {7.5, 3.5}, {0.5, 3.5}},
                 {3, false, {7.5, 0.5}, {0.5, 0.5}}, {4, false, {0.5, 0.5}, {7.5, 0.5}},
                 {5, true, {0.5, 7.5}, {0.5, 0.5}},  {6, true, {3.5, 7.5}, {3.5, 0.5}},
                 {7, true, {3.5, 0.5}, {3.5, 7.5}},  {8, true, {0.5, 0.5}, {0.5, 7.5}}};
    for (const Case& c : cases) {
        Image o = src.oriented(c.o);
        EXPECT_EQ(o.extent(), (Rect{10, 20, c.swap ? 4.0 : 8.0, c.swap ? 8.0 : 4.0})) << c.o;
        expectNear(at(ctx, o, 10 + c.tl.x, 20 + c.tl.y), topLeft, 0);
        expectNear(at(ctx, o, 10 + c.tr.x, 20 + c.tr.y), topRight, 0);
    }
}

TEST(ImageGraph, WindowRenderComputesOnlyWhatItNeeds) {
    Context ctx;
    std::atomic<long long> counted{0};
    Image big = Image::fromBitmap(gradientBitmap(3000, 2000));
    Image counted1 = countingKernel(counted).apply(big.extent(), {big});
    Rect window{1000, 700, 160, 100};

    auto bm = ctx.render(counted1, window, PixelFormat::RGBA8);
    ASSERT_TRUE(bm);
    EXPECT_EQ(counted.load(), 160 * 100);

    // Behind a blur the kernel runs over the window grown by the blur's reach.
    counted = 0;
    ASSERT_TRUE(ctx.render(filters::gaussianBlur(counted1, 2), window, PixelFormat::RGBA8));
    EXPECT_EQ(counted.load(), (160 + 12) * (100 + 12));

    // Shared by two consumers, a node is still computed once per pixel.
    counted = 0;
    Image twice = filters::exposureAdjust(counted1, 1).composited(counted1);
    ASSERT_TRUE(ctx.render(twice, window, PixelFormat::RGBA8));
    EXPECT_EQ(counted.load(), 160 * 100);

    // Shared by a blur and a per-pixel step: buffered once for both.
    counted = 0;
    Image sharp = filters::additionCompositing(counted1, filters::gaussianBlur(counted1, 2));
    ASSERT_TRUE(ctx.render(sharp, window, PixelFormat::RGBA8));
    EXPECT_EQ(counted.load(), (160 + 12) * (100 + 12));

    // Per-pixel chains stream row by row into the output: no buffers.
    RenderStats st;
    Image chain = filters::colorControls(filters::exposureAdjust(filters::colorInvert(big), 0.3), 1.2, 0.05, 1.1);
    ASSERT_TRUE(ctx.render(chain, window, PixelFormat::RGBA8, Encoding::sRGB, false, &st));
    EXPECT_EQ(st.buffers, 0);
    // A line of region filters holds at most two of their buffers at a time.
    Image line = big;
    for (int k = 0; k < 6; ++k) line = filters::morphologyMaximum(filters::gaussianBlur(line, 1.5), 2);
    st = {};
    ASSERT_TRUE(ctx.render(line, window, PixelFormat::RGBA8, Encoding::sRGB, false, &st));
    EXPECT_EQ(st.buffers, 12);
    EXPECT_LE(st.peakBytes, 2 * 16 * std::size_t(160 + 84) * (100 + 84));  // the two largest (7 px reach a step)

    // Outside the image nothing is computed at all.
    counted = 0;
    ASSERT_TRUE(ctx.render(counted1, Rect{5000, 0, 10, 10}, PixelFormat::RGBA8));
    EXPECT_EQ(counted.load(), 0);
}

TEST(ImageGraph, SharedBuffersAndInPlaceSourcesGiveTheSamePixelsAsPlainRendering) {
    // Float sources are read in place, 8-bit ones decoded: same pixels.
    Bitmap f = gradientBitmap(300, 200), b8(300, 200, PixelFormat::RGBA8);
    Context ctx;
    ASSERT_TRUE(ctx.render(Image::fromBitmap(f), {0, 0, 300, 200}, b8));
    Image fromFloat = Image::fromBitmap(*ctx.render(Image::fromBitmap(b8), {0, 0, 300, 200}, PixelFormat::RGBAf,
                                                    Encoding::raw, true));
    Image from8 = Image::fromBitmap(b8);
    // An image read both through a clamp (by a blur) and pixel by pixel.
    auto graph = [](const Image& src) {
        Image lit = filters::exposureAdjust(src, 0.5);
        Image blur = filters::gaussianBlur(lit.clampedToExtent(), 4).cropped(src.extent());
        return filters::differenceBlendMode(lit, blur);
    };
    for (Rect window : {Rect{0, 0, 300, 200}, Rect{-20, 150, 100, 80}, Rect{120, 40, 50, 50}}) {
        auto a = ctx.render(graph(fromFloat), window, PixelFormat::RGBAf, Encoding::raw, true);
        auto b = ctx.render(graph(from8), window, PixelFormat::RGBAf, Encoding::raw, true);
        // The reference: every intermediate materialised on its own (the
        // recursive blur starts from the edges of what it reads, so a window
        // differs from a whole render in the last digits).
        Image lit = ctx.materialize(filters::exposureAdjust(from8, 0.5), PixelFormat::RGBAf);
        Image blur = ctx.materialize(filters::gaussianBlur(lit.clampedToExtent(), 4).cropped(from8.extent()),
                                     PixelFormat::RGBAf);
        auto c = ctx.render(filters::differenceBlendMode(lit, blur), window, PixelFormat::RGBAf, Encoding::raw, true);
        ASSERT_TRUE(a && b && c);
        const float *pa = a->row<float>(0), *pb = b->row<float>(0), *pc = c->row<float>(0);
        for (std::size_t i = 0; i < a->bytes.size() / 4; ++i) {
            ASSERT_NEAR(pa[i], pb[i], 1e-6) << i;
            ASSERT_NEAR(pa[i], pc[i], 1e-5) << i;
        }
    }
}

TEST(ImageGraph, FrameSizedIntermediatesAreComputedAsReadWithTheSamePixelsAsBufferedOnes) {
    // A full-size export's chain: an exposure read by a wide blur and pixel
    // by pixel, local contrast over the result, luminance sharpening last;
    // and a local edit's (the people or the background): its colour
    // controls, read by the clarity's wide blur and pixel by pixel too.
    // At frame size nothing of either is held but the small blurred copies;
    // windows of them are small enough to be buffered and must agree.
    const int W = 4000, H = 2100;
    Bitmap bm(W, H, PixelFormat::RGBA8);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = bm.row<std::uint8_t>(y) + 4 * x;
            p[0] = std::uint8_t((x * 7 + y * 3) & 255), p[1] = std::uint8_t(((x ^ y) * 5) & 255);
            p[2] = std::uint8_t(((x / 16 + y / 16) * 40) & 255), p[3] = 255;
        }
    Image src = Image::fromBitmap(std::move(bm));
    Image lit = filters::exposureAdjust(src, 0.4);
    Image shaded = filters::highlightShadowAdjust(lit, 36, 0.4, 0.6);
    filters::ColorMatrix warm;
    warm.r = {1.08f, 0, 0, 0}, warm.g = {0, 1, 0, 0}, warm.b = {0, 0, 0.9f, 0};
    const Image edited = filters::colorControls(filters::colorMatrix(shaded, warm), 1.6, 0, 1.3);
    const Image chains[] = {filters::sharpenLuminance(filters::unsharpMask(shaded, 90, 0.14), 0.24, 3.75),
                            filters::unsharpMask(edited, 72, 0.6)};
    Context ctx;
    for (const Image& g : chains) {
        RenderStats st;
        auto whole = ctx.render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st);
        ASSERT_TRUE(whole);
        EXPECT_LT(st.peakBytes, std::size_t(W) * H * 16 / 20);
        for (Rect window : {Rect{0, 0, 300, 200}, Rect{1013, 1037, 1100, 90}, Rect{W - 250.0, H - 130.0, 250, 130}}) {
            auto part = ctx.render(g, window, PixelFormat::RGBAf, Encoding::raw, true);
            ASSERT_TRUE(part);
            double worst = 0;
            for (int j = 0; j < part->height; ++j) {
                const float* a = part->row<float>(j);
                const float* b = whole->row<float>(H - int(window.y) - part->height + j) + 4 * int(window.x);
                for (int i = 0; i < part->width * 4; ++i) worst = std::max(worst, double(std::abs(a[i] - b[i])));
            }
            // The low-res blur starts from the edges of what each render reads.
            EXPECT_LT(worst, 1e-4) << window.x << "," << window.y;
        }
    }
}

// A per-pixel step over a blurred frame that nothing reads after it writes
// its result over that frame instead of holding a second one, unless it
// reads the frame anywhere but at its own pixel (a shifted copy). Either
// way the pixels are those of the frame materialised on its own; the blend
// passes the frame's own pixels on where its mask is black.
TEST(ImageGraph, AStepOverAFrameNothingReadsAfterItWritesOverThatFrame) {
    const int W = 600, H = 400;
    // The photo is read in place: the frame is the first buffer.
    const Rect E{20, 20, W, H};
    const Image src = Image::fromBitmap(gradientBitmap(W + 40, H + 40));
    const Image mask = filters::radialGradient({150, 120}, 20, 60, {1, 1, 1, 1}, {0, 0, 0, 1}).cropped(E);
    struct Case {
        const char* what;
        std::function<Image(const Image&)> step;
        bool inPlace;
    };
    const std::vector<Case> cases = {
        {"blend through a mask", [&](const Image& a) { return filters::blendWithMask(filters::colorInvert(a), a, mask); },
         true},
        {"with a shifted copy",
         [&](const Image& a) { return filters::additionCompositing(a, a.translated(3, -2).cropped(E)); }, false},
    };
    Context ctx;
    for (const Case& c : cases) {
        // The step read by a wide blur (a small reduced copy) and pixel by
        // pixel.
        const auto graph = [&](const Image& frame) {
            const Image t = c.step(frame);
            return filters::differenceBlendMode(t, filters::gaussianBlur(t.clampedToExtent(), 20).cropped(E));
        };
        const Image frame = filters::gaussianBlur(src, 1.5).cropped(E);
        RenderStats st;
        auto got = ctx.render(graph(frame), E, PixelFormat::RGBAf, Encoding::raw, true, &st);
        auto expected = ctx.render(graph(ctx.materialize(frame, PixelFormat::RGBAf)), E, PixelFormat::RGBAf,
                                   Encoding::raw, true);
        ASSERT_TRUE(got && expected) << c.what;
        EXPECT_EQ(std::memcmp(got->bytes.data(), expected->bytes.data(), got->bytes.size()), 0) << c.what;
        // Two frames, the second with the blur's margins, or the first
        // grown by them and the blur's small copy.
        const std::size_t frameBytes = std::size_t(W) * H * 16;
        if (c.inPlace) EXPECT_LT(st.peakBytes, 2 * frameBytes) << c.what;
        else EXPECT_GT(st.peakBytes, 2 * frameBytes) << c.what;
    }
}

// A retouch of a small part of a frame blended over it, read pixel by pixel
// and through a blur of the whole frame: the blur computes its input as it
// reads it, and the retouch is worked out again by each reader (it passes
// the photo on elsewhere), not held; the pixels are those of the retouch
// held in memory first, and the render holds the blurred frame alone.
TEST(ImageGraph, ARetouchOfAPartReadThroughABlurOfTheFrameIsWorkedOutAgainNotHeld) {
    const int W = 4000, H = 2100;
    const Image photo = Image::fromBitmap(gradientBitmap(W, H));
    const Rect E = photo.extent(), S{1500, 800, 400, 300};
    const Image lit = filters::exposureAdjust(photo, 0.3);
    const Image mask = filters::radialGradient({1700, 950}, 50, 150, {1, 1, 1, 1}, {0, 0, 0, 1}).cropped(S);
    const Image retouched = filters::blendWithMask(filters::colorInvert(lit).cropped(S), lit, mask);
    const auto graph = [&](const Image& r) {
        return filters::differenceBlendMode(r, filters::gaussianBlur(r.clampedToExtent(), 4).cropped(E));
    };
    Context ctx;
    RenderStats st;
    auto got = ctx.render(graph(retouched), E, PixelFormat::RGBAf, Encoding::raw, true, &st);
    auto expected = ctx.render(graph(ctx.materialize(retouched, PixelFormat::RGBAf)), E, PixelFormat::RGBAf,
                               Encoding::raw, true);
    ASSERT_TRUE(got && expected);
    EXPECT_EQ(std::memcmp(got->bytes.data(), expected->bytes.data(), got->bytes.size()), 0);
    const std::size_t frameBytes = std::size_t(W) * H * 16;
    EXPECT_LT(st.peakBytes, frameBytes + frameBytes / 4);
}

// A cheap per-pixel step over a cut of a larger photo, read twice in one
// group at two places (as a clone reads its spot and its source, once
// through an edge clamp): at frame size it is worked out again where it is
// read, and neither read may take the other's pixels.
TEST(ImageGraph, ACheapStepReadAtTwoPlacesInOneGroupKeepsBothReads) {
    const int W = 4000, H = 2100;
    const Image photo = Image::fromBitmap(gradientBitmap(W + 100, H + 100));
    const Rect E{50, 50, W, H};
    const Image cut = photo.cropped(E);
    auto graph = [&](bool cheap) {
        ColorKernel k = ColorKernel::perPixel<1>("half", [](Point, const Pixel& p) {
            return Pixel{0.5f * p.r, p.g, p.b, p.a};
        });
        if (cheap) k = k.cheapToRepeat();
        const Image step = k.apply(E, {cut});
        const Image moved = step.clampedToExtent().translated(-300, 200).cropped(E);
        return filters::additionCompositing(step, moved);
    };
    Context ctx;
    auto expected = ctx.render(graph(false), E, PixelFormat::RGBAf, Encoding::raw, true);
    auto cheap = ctx.render(graph(true), E, PixelFormat::RGBAf, Encoding::raw, true);
    ASSERT_TRUE(expected && cheap);
    double worst = 0;
    const float *a = expected->row<float>(0), *b = cheap->row<float>(0);
    for (std::size_t i = 0; i < expected->bytes.size() / 4; ++i) worst = std::max(worst, double(std::abs(a[i] - b[i])));
    EXPECT_LT(worst, 1e-6);
}

// Two retouches over parts of a frame-sized photo, each blended through a
// sparse mask (a few lit pixels, lit spans, a mask whose luminance is
// negative), the first with a gate (opaque black only where the mask is
// black; a transparent gate hides nothing), the second reading the first
// around its own part only: the photo passed on where a mask or gate is
// black, and a step worked out again where a second group reads it, must
// give the pixels the blend formula gives from each piece rendered alone.
TEST(ImageGraph, RetouchesOverPartsOfAFrameThroughSparseMasksKeepThePixelsOfTheirPieces) {
    const int W = 4000, H = 2100;
    const Image photo = Image::fromBitmap(gradientBitmap(W, H));
    const Rect E = photo.extent();
    // Not cheap to repeat: held or worked out again by the plan's choice.
    const Image base = ColorKernel::perPixel<1>("tone", [](Point, const Pixel& p) {
                           return Pixel{p.r * p.r + 0.1f, 0.5f * p.g, p.b, p.a};
                       }).apply(E, {photo});
    const Pixel opaqueBlack{0, 0, 0, 1};
    struct Case {
        const char* what;
        std::function<float(int, int)> mask;  // grey at (x, y), y from the bottom
        std::function<Pixel(float)> gate;     // the gate's pixel where the mask is v
    };
    const auto outline = [&](float v) { return v != 0 ? Pixel{1, 1, 1, 1} : opaqueBlack; };
    const std::vector<Case> cases{
        {"black", [](int, int) { return 0.0f; }, outline},
        {"one pixel at the end of a segment", [](int x, int y) { return x == 1023 && y == 700 ? 0.8f : 0.0f; },
         outline},
        {"every seventh row lit", [](int x, int y) { return y % 7 == 0 ? float(x % 5) / 4 : 0.0f; }, outline},
        {"negative luminance", [](int x, int) { return x % 2 ? -0.5f : 0.0f; }, outline},
        {"lit under a transparent gate", [](int x, int y) { return (x + y) % 301 == 0 ? 0.6f : 0.0f; },
         [](float) { return Pixel{0, 0, 0, 0}; }},
    };
    const Rect S1{600, 300, 2400, 1500}, S2{1500, 900, 500, 400};
    auto over = [&](const Rect& S, const std::function<Pixel(int, int)>& f) {
        return graphtest::makeImage(int(S.width), int(S.height),
                                    [&](int x, int y) { return f(x + int(S.x), y + int(S.y)); })
            .translated(S.x, S.y);
    };
    auto blurOf = [&](const Image& im, double sigma) {
        return filters::gaussianBlur(im.clampedToExtent(), sigma).cropped(E);
    };
    Context ctx;
    auto pixels = [&](const Image& im, const Rect& r) {
        auto b = ctx.render(im, r, PixelFormat::RGBAf, Encoding::raw, true);
        EXPECT_TRUE(b);
        return b ? std::move(*b) : Bitmap();
    };
    // The blend of a rendered top and background through a rendered mask,
    // over `S` inside a background rendered over the frame.
    auto blended = [&](Bitmap d, const Bitmap& s, const Bitmap& m, const Rect& S) {
        for (int j = 0; j < int(S.height); ++j)
            for (int i = 0; i < int(S.width); ++i) {
                float* o = d.row<float>(H - int(S.y) - int(S.height) + j) + 4 * (int(S.x) + i);
                const float* t = s.row<float>(j) + 4 * i;
                const float* k = m.row<float>(j) + 4 * i;
                const float w = std::clamp(0.2126f * k[0] + 0.7152f * k[1] + 0.0722f * k[2], 0.0f, 1.0f);
                for (int c = 0; c < 4; ++c) o[c] += (t[c] - o[c]) * w;
            }
        return d;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grey = [&](int x, int y) {
            const float v = c.mask(x, y);
            return Pixel{v, v, v, 1};
        };
        const Image m1 = over(S1, grey), m2 = over(S2, grey);
        const Image gate = over(S1, [&](int x, int y) { return c.gate(c.mask(x, y)); });
        const Image top1 = blurOf(base, 4);
        const Image first = filters::blendWithMask(top1.cropped(S1), base, m1, gate).cropped(E);
        const Image top2 = blurOf(first, 6);
        const Image second = filters::blendWithMask(top2.cropped(S2), first, m2).cropped(E);
        const Bitmap got = pixels(second, E);
        const Bitmap one = blended(pixels(base, E), pixels(top1, S1), pixels(m1, S1), S1);
        const Bitmap want = blended(one, pixels(top2, S2), pixels(m2, S2), S2);
        ASSERT_EQ(got.bytes.size(), want.bytes.size());
        double worst = 0;
        const float *a = got.row<float>(0), *b = want.row<float>(0);
        for (std::size_t i = 0; i < got.bytes.size() / 4; ++i) worst = std::max(worst, double(std::abs(a[i] - b[i])));
        EXPECT_LT(worst, 1e-6);
    }
}

TEST(ImageGraph, ConcurrentRendersOfOneGraphAreIdentical) {
    Context ctx;
    Image src = Image::fromBitmap(gradientBitmap(700, 500, PixelFormat::RGBA8));
    Image g = filters::unsharpMask(filters::exposureAdjust(src, 0.3), 4, 0.5);
    g = filters::gaussianBlur(g.clampedToExtent(), 6).cropped(src.extent()).blended(src, filters::linearGradient(
        {0, 0}, {700, 0}, Color::white(), Color::black()));
    auto reference = ctx.render(g, src.extent(), PixelFormat::RGBAh, Encoding::linearSRGB, true);
    ASSERT_TRUE(reference);
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 3; ++k) {
                auto bm = ctx.render(g, src.extent(), PixelFormat::RGBAh, Encoding::linearSRGB, true);
                if (bm && bm->bytes == reference->bytes) ++same;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(same.load(), 24);
}

TEST(ImageGraph, PoolWorkersGiveWayWhileTheCallingThreadKeepsItsPriority) {
    const pid_t caller = gettid();
    const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(caller));
    std::mutex lock;
    std::set<int> workerNices;
    for (int round = 0; round < 20 && workerNices.empty(); ++round)
        parallelFor(0, 256, 1, [&](int, int) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (gettid() == caller) return;
            std::lock_guard guard(lock);
            workerNices.insert(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
        });
    if (workerNices.empty()) GTEST_SKIP() << "the pool ran everything on the calling thread";
    for (int nice : workerNices) EXPECT_GT(nice, callerNice);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(caller)), callerNice) << "the caller is never lowered";
}

// A caller that runs lowered (a process started under nice, a thread that
// gave way itself) keeps its workers below it, whatever nice they had.
TEST(ImageGraph, PoolWorkersGiveWayFromALoweredCaller) {
    std::set<int> workerNices;
    int callerNice = 0;
    std::thread([&] {
        const auto self = static_cast<id_t>(gettid());
        callerNice = std::min(getpriority(PRIO_PROCESS, self) + 8, 18);
        ASSERT_EQ(setpriority(PRIO_PROCESS, self, callerNice), 0);
        std::mutex lock;
        for (int round = 0; round < 20 && workerNices.empty(); ++round)
            parallelFor(0, 256, 1, [&](int, int) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (static_cast<id_t>(gettid()) == self) return;
                std::lock_guard guard(lock);
                workerNices.insert(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
            });
    }).join();
    if (workerNices.empty()) GTEST_SKIP() << "the pool ran everything on the calling thread";
    for (int nice : workerNices) EXPECT_GT(nice, callerNice);
}

TEST(ImageGraph, AbsentKernelsGiveNoImageAndTheStepKeepsItsInput) {
    Image src = Image::fromBitmap(gradientBitmap(4, 4));
    ColorKernel absent;
    EXPECT_FALSE(absent.isValid());
    EXPECT_FALSE(absent.apply(src.extent(), {src}));
    EXPECT_TRUE(absent.apply(src.extent(), {src}).orElse(src).isSameAs(src));
    // A valid kernel with a missing or miscounted input yields nothing too.
    auto k = ColorKernel::perPixel<1>("copy", [](Point, const Pixel& p) { return p; });
    EXPECT_FALSE(k.apply(src.extent(), {Image()}));
    EXPECT_FALSE(k.apply(src.extent(), {src, src}));
    EXPECT_FALSE(GeneralKernel().apply(src.extent(), {src}));
    EXPECT_FALSE(filters::gaussianBlur(src, std::nan("")));
}

TEST(ImageGraph, KernelsSeeCentresAndSampleThroughTheirRoi) {
    Context ctx;
    Image src = Image::fromBitmap(gradientBitmap(16, 16));
    // Colour kernel: writes its destination coordinate.
    auto where = ColorKernel::perPixel<0>("where", [](Point p) { return Pixel{float(p.x), float(p.y), 0, 1}; });
    Pixel w = at(ctx, where.apply(Rect{0, 0, 16, 16}, {}), 3.2, 7.9);
    EXPECT_FLOAT_EQ(w.r, 3.5f);
    EXPECT_FLOAT_EQ(w.g, 7.5f);
    // General kernel: the pixel two to the left, with a matching ROI.
    std::atomic<int> roiCalls{0};
    auto shift = GeneralKernel::perPixel("shift", 1, [](Point p, const Sampler* s) { return s[0].sample(p.x - 2, p.y); });
    Image shifted = shift.apply(src.extent(), {src}, [&](int, const Rect& r) {
        ++roiCalls;
        return Rect{r.x - 2, r.y, r.width, r.height};
    });
    expectNear(at(ctx, shifted, 5.5, 4.5), at(ctx, src, 3.5, 4.5));
    EXPECT_GT(roiCalls.load(), 0);
}

TEST(ImageGraph, BitmapFormatsRoundTripThroughTheWorkingSpace) {
    Context ctx;
    // A colour with partial alpha and an extended-range value.
    Image c = Image::constantColor({0.18f, 1.5f, 0.02f, 0.5f}).cropped({0, 0, 2, 2});
    for (PixelFormat f : {PixelFormat::RGBAf, PixelFormat::RGBAh})
        for (Encoding e : {Encoding::sRGB, Encoding::linearSRGB})
            for (bool pm : {false, true}) {
                auto bm = ctx.render(c, c.extent(), f, e, pm);
                ASSERT_TRUE(bm);
                expectNear(at(ctx, Image::fromBitmap(*bm), 0.5, 0.5), Pixel{0.09f, 0.75f, 0.01f, 0.5f}, 2e-3f);
            }
    // 8- and 16-bit clamp to 0..1 on the way out.
    for (PixelFormat f : {PixelFormat::RGBA8, PixelFormat::RGBA16}) {
        auto bm = ctx.render(c, c.extent(), f);
        ASSERT_TRUE(bm);
        expectNear(at(ctx, Image::fromBitmap(*bm), 0.5, 0.5), Pixel{0.09f, 0.5f, 0.01f, 0.5f}, 3e-3f);
    }
    // Grey stores the value of a mask unchanged (no colour curve).
    auto grey = ctx.render(Image::constantColor(Color::gray(0.25f)), {0, 0, 1, 1}, PixelFormat::Gray8);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->bytes[0], 64);
    // 8-bit sRGB survives a round trip exactly.
    Bitmap all(256, 1, PixelFormat::RGBA8);
    for (int i = 0; i < 256; ++i) all.bytes[4 * i] = all.bytes[4 * i + 1] = std::uint8_t(i), all.bytes[4 * i + 3] = 255;
    auto back = ctx.render(Image::fromBitmap(all), {0, 0, 256, 1}, PixelFormat::RGBA8);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bytes, all.bytes);
    // Views get a QImage of the same pixels.
    QImage q = toQImage(*back);
    EXPECT_EQ(q.width(), 256);
    EXPECT_EQ(qRed(q.pixel(200, 0)), 200);
    EXPECT_EQ(bitmapFromQImage(q).bytes, all.bytes);
}

// A render handed over in bands (a TIFF compressed as it is rendered) has
// the pixels of the whole render, each band once, whatever the graph: a
// plain chain computed row by row, and one whose result is a region filter.
// What the receiver throws stops the render and comes out of it.
TEST(ImageGraph, BandsHoldThePixelsOfTheWholeRender) {
    Context ctx;
    const Image src = Image::fromBitmap(gradientBitmap(517, 301, PixelFormat::RGBA8));
    const Image lit = filters::exposureAdjust(src, 0.3);
    for (const Image& g : {lit, filters::gaussianBlur(lit.clampedToExtent(), 3).cropped(src.extent())})
        for (const int bandRows : {1, 29, 300, 301, 1000}) {
            SCOPED_TRACE(bandRows);
            const Rect bounds{0, 0, 517, 301};
            auto whole = ctx.render(g, bounds, PixelFormat::RGBA16);
            ASSERT_TRUE(whole);
            Bitmap joined(517, 301, PixelFormat::RGBA16);
            std::mutex lock;
            std::vector<int> seen;
            ASSERT_TRUE(ctx.renderBands(g, bounds, PixelFormat::RGBA16, Encoding::sRGB, false, bandRows,
                                        [&](int band, const Bitmap& rows) {
                                            std::lock_guard guard(lock);
                                            seen.push_back(band);
                                            EXPECT_EQ(rows.height, std::min(bandRows, 301 - band * bandRows));
                                            std::memcpy(joined.row<std::uint8_t>(band * bandRows), rows.bytes.data(),
                                                        rows.rowBytes() * std::size_t(rows.height));
                                        }));
            std::sort(seen.begin(), seen.end());
            std::vector<int> each((301 + bandRows - 1) / bandRows);
            std::iota(each.begin(), each.end(), 0);
            EXPECT_EQ(seen, each);
            EXPECT_TRUE(joined.bytes == whole->bytes);
        }
    // Float bands, large enough to be faulted in on all cores.
    const Image wide = filters::exposureAdjust(Image::fromBitmap(gradientBitmap(2400, 900, PixelFormat::RGBA8)), 0.3);
    auto wholeWide = ctx.render(wide, wide.extent(), PixelFormat::RGBAf);
    ASSERT_TRUE(wholeWide);
    Bitmap joinedWide(2400, 900, PixelFormat::RGBAf);
    ASSERT_TRUE(ctx.renderBands(wide, wide.extent(), PixelFormat::RGBAf, Encoding::sRGB, false, 250,
                                [&](int band, const Bitmap& rows) {
                                    std::memcpy(joinedWide.row<std::uint8_t>(band * 250), rows.bytes.data(),
                                                rows.rowBytes() * std::size_t(rows.height));
                                }));
    EXPECT_TRUE(joinedWide.bytes == wholeWide->bytes);

    struct Full {};
    std::atomic<int> after{0};
    bool stopped = false;
    try {
        ctx.renderBands(lit, {0, 0, 517, 301}, PixelFormat::RGBA16, Encoding::sRGB, false, 1, [&](int, const Bitmap&) {
            if (after++ == 0) throw Full{};
        });
    } catch (const Full&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_LT(after.load(), 301) << "the render went on to the end";
    EXPECT_FALSE(ctx.renderBands(Image(), {0, 0, 4, 4}, PixelFormat::RGBA16, Encoding::sRGB, false, 8,
                                 [](int, const Bitmap&) {}));
}

TEST(ImageGraph, RendersFailCleanlyOnBadRequests) {
    Context ctx;
    Image src = Image::fromBitmap(gradientBitmap(4, 4));
    Bitmap wrong(3, 3, PixelFormat::RGBA8);
    EXPECT_FALSE(ctx.render(src, {0, 0, 4, 4}, wrong));
    EXPECT_FALSE(ctx.render(src, Rect::infinite(), PixelFormat::RGBA8));
    EXPECT_FALSE(ctx.render(Image(), {0, 0, 4, 4}, PixelFormat::RGBA8));
    EXPECT_FALSE(Image::fromBitmap(Bitmap()));
    // A region far too large for memory is refused, not attempted.
    Image huge = filters::gaussianBlur(src.clampedToExtent(), 1);
    EXPECT_FALSE(ctx.render(filters::areaAverage(huge, {0, 0, 1e6, 1e6}), {0, 0, 1, 1}, PixelFormat::RGBAf));
    // A kernel looking only beyond its input's pixels reads transparency.
    auto far = GeneralKernel::perPixel("far", 1, [](Point p, const Sampler* s) { return s[0].read(int(p.x) + 50, 0); });
    Image beyond = far.apply({0, 0, 4, 4}, {src}, [](int, const Rect& r) { return r.offsetBy(50, 0); });
    auto none = ctx.render(beyond, {0, 0, 4, 4}, PixelFormat::RGBA8);
    ASSERT_TRUE(none);
    EXPECT_EQ(std::count(none->bytes.begin(), none->bytes.end(), 0), 64);
    // Outside the image a render is transparent.
    auto empty = ctx.render(src, {100, 100, 2, 2}, PixelFormat::RGBA8);
    ASSERT_TRUE(empty);
    EXPECT_EQ(std::count(empty->bytes.begin(), empty->bytes.end(), 0), 16);
}
