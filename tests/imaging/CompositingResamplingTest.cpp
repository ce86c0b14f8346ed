// Defining properties of compositing and blend modes, generators,
// resampling, detail filters and reductions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "GraphTestSupport.h"
#include "imaging/ColorTransfer.h"
#include "imaging/Filters.h"

using namespace qf::imaging;
using namespace graphtest;

namespace {

// Pairs of (source, backdrop) colours as 1 × n images, opaque and not.
const Pixel kSrc[] = {{0.2f, 0.5f, 0.9f, 1}, {0.7f, 0.1f, 0.4f, 1}, {0.3f, 0.2f, 0.1f, 0.5f}, {0, 0, 0, 0}};
// Colours are premultiplied, so source pixel 2 is really (0.6, 0.4, 0.2) at alpha 0.5. The first
// three backdrops are opaque, which later checks rely on, and the last pairs an empty source with
// a translucent backdrop.
const Pixel kDst[] = {{0.6f, 0.3f, 0.2f, 1}, {0.7f, 0.8f, 0.05f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.5f, 0.1f, 0.3f, 0.8f}};

// The lambda keeps the pointer, not the pixels, so p must point to at least four pixels that
// outlive it; the arrays above do.
Image strip(const Pixel* p) {
    return makeImage(4, 1, [p](int x, int) { return p[x]; });
}

}  // namespace

// Rebuilds each result by hand from the compositing formula, with the blend function as the one
// part that changes from mode to mode, and compares it with the rendered filter.
TEST(Compositing, BlendModesFollowTheSeparableFormula) {
    Image s = strip(kSrc), d = strip(kDst);
    struct Case {
        // Passed to expectPixel so that a failure names the mode.
        const char* what;
        Image out;
        // The backdrop comes first here, while the filters take the source first; swapping them
        // would go unnoticed for multiply and difference but break the others.
        std::function<float(float cb, float cs)> blend;
    } cases[] = {
        {"multiply", filters::multiplyCompositing(s, d), [](float cb, float cs) { return cb * cs; }},
        {"subtract", filters::subtractBlendMode(s, d), [](float cb, float cs) { return cb - cs; }},
        {"divide", filters::divideBlendMode(s, d), [](float cb, float cs) { return cs > 0 ? cb / cs : 1.0f; }},
        {"difference", filters::differenceBlendMode(s, d), [](float cb, float cs) { return std::abs(cb - cs); }},
        {"soft light", filters::softLightBlendMode(s, d),
         [](float cb, float cs) {
             // Darkening half: cb = 0.6 and cs = 0.2 give 0.6 − 0.6 · 0.6 · 0.4 = 0.456. At cs =
             // 0.5 the factor is 0 and the backdrop comes through.
             if (cs <= 0.5f) return cb - (1 - 2 * cs) * cb * (1 - cb);
             // The two pieces meet at cb = 0.25, where both give 0.5. The blue of pair 0 (cb =
             // 0.2, cs = 0.9) is the one sample that tests the cubic: D = 0.448, against 0.447 for
             // the root.
             float D = cb <= 0.25f ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
             return cb + (2 * cs - 1) * (D - cb);
         }},
    };
    for (const Case& c : cases) {
        Pixels out = render(c.out, Rect{0, 0, 4, 1});
        for (int i = 0; i < 4; ++i) {
            // The blend function needs true colours, while the other two terms of the formula use
            // the premultiplied ones, so both forms are kept.
            Pixel S = kSrc[i], B = kDst[i], cs = unpremultiplied(S), cb = unpremultiplied(B);
            auto ch = [&](float Sc, float Bc, float csc, float cbc) {
                // Multiply on the red of pair 2: 0 · 0.3 + 0.5 · 0.4 + 0.5 · 1 · (0.4 · 0.6) =
                // 0.32. For pair 3, S.a = 0 removes the blend term and leaves the backdrop.
                return (1 - B.a) * Sc + (1 - S.a) * Bc + S.a * B.a * c.blend(cbc, csc);
            };
            // The alpha is the union of both coverages, whatever the mode: 0 and 0.8 give 0.8, 0.5
            // and 1 give 1.
            Pixel e{ch(S.r, B.r, cs.r, cb.r), ch(S.g, B.g, cs.g, cb.g), ch(S.b, B.b, cs.b, cb.b), S.a + B.a - S.a * B.a};
            expectPixel(out.px[i], e, 1e-6f, c.what);
        }
    }
    // Soft light with mid grey and multiply with white leave the backdrop as it was.
    Image grey = flat(4, 1, {0.5f, 0.5f, 0.5f, 1}), white = flat(4, 1, {1, 1, 1, 1}), opaque = strip(kDst).cropped({0, 0, 3, 1});
    // The translucent fourth backdrop is cropped away because the identity fails there: an opaque
    // source would add (1 − 0.8) of its own colour.
    Pixels a = render(filters::softLightBlendMode(grey, opaque), Rect{0, 0, 3, 1});
    Pixels b = render(filters::multiplyCompositing(white, opaque), Rect{0, 0, 3, 1});
    for (int i = 0; i < 3; ++i) {
        expectPixel(a.px[i], kDst[i], 1e-6f);
        expectPixel(b.px[i], kDst[i], 1e-6f);
    }
}

TEST(Compositing, PorterDuffMinMaxMaskAndDissolve) {
    Image s = strip(kSrc), d = strip(kDst);
    Pixels over = render(s.composited(d), Rect{0, 0, 4, 1});
    Pixels mx = render(filters::maximumCompositing(s, d), Rect{0, 0, 4, 1});
    Pixels mn = render(filters::minimumCompositing(s, d), Rect{0, 0, 4, 1});
    Pixels add = render(filters::additionCompositing(s, d), Rect{0, 0, 4, 1});
    for (int i = 0; i < 4; ++i) {
        const Pixel &S = kSrc[i], &B = kDst[i];
        // No factor on S, since it is premultiplied: the red of pair 2 is 0.3 + 0.4 · 0.5 = 0.5.
        expectPixel(over.px[i], S + B * (1 - S.a), 1e-6f);
        // Maximum and minimum pick one of the two stored values per channel without arithmetic,
        // alpha included, so the tolerance can be 0.
        expectPixel(mx.px[i], {std::max(S.r, B.r), std::max(S.g, B.g), std::max(S.b, B.b), std::max(S.a, B.a)}, 0);
        expectPixel(mn.px[i], {std::min(S.r, B.r), std::min(S.g, B.g), std::min(S.b, B.b), std::min(S.a, B.a)}, 0);
        // The sum must not be clamped: the blue of pair 0 is 0.9 + 0.2 = 1.1.
        expectPixel(add.px[i], S + B, 1e-6f);
    }
    // The mask's white takes the input, black the background, grey mixes.
    Image mask = makeImage(4, 1, [](int x, int) {
        // Pixels 2 and 3 both get the 0.25 grey.
        float v = x == 0 ? 1.0f : x == 1 ? 0.0f : 0.25f;
        return Pixel{v, v, v, 1};
    });
    Pixels bl = render(s.blended(d, mask), Rect{0, 0, 4, 1});
    expectPixel(bl.px[0], kSrc[0], 1e-6f);
    expectPixel(bl.px[1], kDst[1], 1e-6f);
    // The background is the starting point of the mix, so the red is 0.4 + (0.3 − 0.4) · 0.25 =
    // 0.375.
    expectPixel(bl.px[2], mix(kDst[2], kSrc[2], 0.25f), 1e-6f);
    // Outside the mask's extent the background shows.
    EXPECT_EQ(s.blended(d, mask.cropped({0, 0, 1, 1})).extent(), d.extent());
    // Pixel 2 lies inside both pictures but outside the one-pixel mask, and must be the background
    // exactly, with no rounding.
    expectPixel(pixel(s.blended(d, mask.cropped({0, 0, 1, 1})), 2, 0), kDst[2], 0);
    // Time 0 is the first image and time 1 the second, the reverse of a mask's weight; at 0.3 the
    // green of pair 1 is 0.1 + 0.7 · 0.3 = 0.31.
    expectPixel(pixel(filters::dissolveTransition(s, d, 0), 1, 0), kSrc[1], 1e-6f);
    expectPixel(pixel(filters::dissolveTransition(s, d, 1), 1, 0), kDst[1], 1e-6f);
    expectPixel(pixel(filters::dissolveTransition(s, d, 0.3), 1, 0), mix(kSrc[1], kDst[1], 0.3f), 1e-6f);
}

// Every pixel of a row takes exactly d + (s − d) · w, w the mask's luma
// clamped to 0..1 (NaN: 0), whatever its place among the pixels worked out
// together: coloured, negative, over-white and NaN masks, odd widths.
TEST(Compositing, BlendWithMaskTakesTheMaskLumaPixelByPixel) {
    // Values at and beyond the ends of the clamp, just inside them, and NaN; they go into the
    // mask, while the two pictures keep ordinary values.
    const float edges[] = {0.0f, 1.0f, -0.5f, 2.0f, NAN, 0.999999f, 1e-30f};
    // A repeatable scatter over 0.05 to 0.95: the remainder runs from 0 to 96, and k shifts the
    // pattern so that channels and images differ.
    auto colour = [](int x, int k) { return 0.05f + 0.9f * float((x * 37 + k * 11) % 97) / 96; };
    for (const int width : {1, 3, 4, 7, 1029}) {
        const Image s = makeImage(width, 1, [&](int x, int) { return Pixel{colour(x, 0), colour(x, 1), colour(x, 2), 1}; });
        const Image d = makeImage(width, 1, [&](int x, int) { return Pixel{colour(x, 3), colour(x, 4), colour(x, 5), 0.5f}; });
        auto maskAt = [&](int x) {
            // Different divisors make the channels run through the edge values out of step. At x =
            // 4 the mask is (NaN, 0, 1), so its luma is NaN; at x = 9 it is (−0.5, 1, 2), luma
            // about 0.753. Widths below 5 meet no edge values.
            if (x % 5 == 4) return Pixel{edges[x % 7], edges[(x / 5) % 7], edges[(x / 3) % 7], 1};
            return Pixel{colour(x, 6), colour(x, 7), colour(x, 8), 1};
        };
        const Image m = makeImage(width, 1, [&](int x, int) { return maskAt(x); });
        const Pixels out = render(filters::blendWithMask(s, d, m), Rect{0, 0, double(width), 1});
        int wrong = 0;
        for (int x = 0; x < width; ++x) {
            const Pixel M = maskAt(x), S = pixel(s, x, 0), D = pixel(d, x, 0);
            const float k = 0.2126f * M.r + 0.7152f * M.g + 0.0722f * M.b;
            // The order of the comparisons matters: NaN > 0 is false, so NaN lands on 0 without a
            // test of its own.
            const float w = k > 0 ? (k < 1 ? k : 1) : 0;
            // Keep this exact form. D · (1 − w) + S · w is the same in algebra but can round
            // differently, and the comparison below allows no difference.
            const Pixel e{D.r + (S.r - D.r) * w, D.g + (S.g - D.g) * w, D.b + (S.b - D.b) * w, D.a + (S.a - D.a) * w};
            const Pixel& o = out.px[std::size_t(x)];
            // Mismatches are counted so that a wide row reports once instead of a thousand times.
            // A NaN in the output counts as wrong, since it differs from itself too.
            wrong += o.r != e.r || o.g != e.g || o.b != e.b || o.a != e.a;
        }
        EXPECT_EQ(wrong, 0) << "width " << width;
    }
}

TEST(Compositing, LuminosityTakesLuminanceFromTheInputAndHueFromTheBackground) {
    // The input's luminance is 0.447 and the background's 0.279. Adding the difference, 0.168, to
    // the background gives (0.668, 0.368, 0.268), which stays within 0..1, so no clipping disturbs
    // the checks.
    Image s = flat(1, 1, {0.2f, 0.6f, 0.3f, 1}), d = flat(1, 1, {0.5f, 0.2f, 0.1f, 1});
    Pixel out = pixel(filters::luminosityBlendMode(s, d), 0, 0);
    auto lum = [](Pixel p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; };
    EXPECT_NEAR(lum(out), lum(Pixel{0.2f, 0.6f, 0.3f, 1}), 1e-5);
    // Same hue as the backdrop: channel differences keep their proportions.
    EXPECT_NEAR((out.r - out.g) / (out.g - out.b), (0.5f - 0.2f) / (0.2f - 0.1f), 1e-4);
}

TEST(Generators, GradientsAndDeterministicNoise) {
    Image lin = filters::linearGradient({10, 0}, {30, 0}, Color::white(), Color::black());
    EXPECT_TRUE(lin.extent().isInfinite());
    // Beyond its two points the gradient holds the end colours, and y plays no part because the
    // points lie on a horizontal line.
    EXPECT_FLOAT_EQ(pixel(lin, 5, 7).r, 1.0f);
    EXPECT_FLOAT_EQ(pixel(lin, 40, -3).r, 0.0f);
    EXPECT_NEAR(pixel(lin, 19, 100).r, 1 - 9.5f / 20, 1e-6);  // centre 19.5: 9.5 of 20 along
    Image rad = filters::radialGradient({0, 0}, 10, 20, Color::white(), Color::black());
    EXPECT_FLOAT_EQ(pixel(rad, 3, 3).r, 1.0f);
    EXPECT_FLOAT_EQ(pixel(rad, 30, 0).r, 0.0f);
    // Distance is measured from the pixel's centre: (14.5, 0.5) is about 14.51 from the origin,
    // 0.451 of the way from radius 10 to 20, so the value is about 0.549.
    EXPECT_NEAR(pixel(rad, 14, 0).r, 1 - (std::hypot(14.5, 0.5) - 10) / 10, 1e-5);
    // Noise: same values whatever window renders them, uniform in (0, 1).
    Image noise = filters::randomGenerator();
    // The window reaches into negative coordinates and holds 30,000 pixels, enough for the
    // statistics below.
    Pixels whole = render(noise, Rect{-50, -50, 200, 150});
    Pixels part = render(noise, Rect{10, 20, 30, 7});
    for (int y = 20; y < 27; ++y)
        for (int x = 10; x < 40; ++x) ASSERT_EQ(whole.at(x, y).g, part.at(x, y).g);
    double mean = whole.sum(0) / whole.px.size(), corr = 0;
    for (const Pixel& p : whole.px) {
        ASSERT_GT(p.r, 0.0f);
        ASSERT_LT(p.r, 1.0f);
        corr += (p.r - 0.5) * (p.b - 0.5);
    }
    // The mean of 30,000 uniform values has a standard error of about 0.0017, so 0.01 leaves ample
    // room.
    EXPECT_NEAR(mean, 0.5, 0.01);
    // A uniform value has variance 1/12, so multiplying by 12 turns the covariance of red and blue
    // into a correlation coefficient.
    EXPECT_NEAR(corr / whole.px.size() * 12, 0.0, 0.03);  // channels independent
    EXPECT_FLOAT_EQ(whole.at(0, 0).a, 1.0f);
}

TEST(Resampling, LanczosAveragesAwayDetailWhenShrinkingAndKeepsFlatAreasAndEdges) {
    // One-pixel checkerboard: shrinking must give flat grey, not aliasing.
    Image checker = makeImage(64, 64, [](int x, int y) {
        float v = (x + y) % 2 ? 1.0f : 0.0f;
        return Pixel{v, v, v, 1};
    });
    for (double s : {0.5, 0.37}) {
        Image small = filters::lanczosScaleTransform(checker, s);
        EXPECT_NEAR(small.extent().width, 64 * s, 1e-9);
        // Two pixels are left out on each side, because near the border the kernel is cut off and
        // its average is less even. At 0.37 the 23.68-pixel extent leaves 19 × 19 pixels to check.
        Pixels p = render(small, Rect{2, 2, std::floor(64 * s) - 4, std::floor(64 * s) - 4});
        for (const Pixel& q : p.px) ASSERT_NEAR(q.r, 0.5f, 0.02f) << s;
    }
    // A flat image stays flat and opaque up to its borders, at any scale.
    Image grey = flat(50, 30, {0.4f, 0.4f, 0.4f, 1});
    // The second number stretches the width alone: 0.5 with 2 turns 50 × 30 into 50 × 15.
    for (auto [s, a] : {std::pair{0.3, 1.0}, {2.5, 1.0}, {0.5, 2.0}}) {
        Image r = filters::lanczosScaleTransform(grey, s, a);
        Pixels p = render(r, IRect::covering(r.extent()).toRect().intersected(Rect{0, 0, 50 * s * a - 1, 30 * s - 1}));
        for (const Pixel& q : p.px) {
            // Near the borders part of the kernel has no input under it, so colour and alpha hold
            // only if the remaining weights are scaled back to a sum of 1.
            ASSERT_NEAR(q.r, 0.4f, 1e-5) << s;
            ASSERT_NEAR(q.a, 1.0f, 1e-5) << s;
        }
    }
    // Nearest neighbour repeats pixels.
    Image ramp = makeImage(4, 1, [](int x, int) { return Pixel{float(x), 0, 0, 1}; });
    Pixels n = render(filters::nearestNeighborScale(ramp, 3, 1), Rect{0, 0, 12, 1});
    for (int x = 0; x < 12; ++x) EXPECT_EQ(n.at(x, 0).r, float(x / 3));
    EXPECT_FALSE(filters::lanczosScaleTransform(grey, 0));
}

// The Lanczos-3 weights of output pixel i along an axis of n input pixels
// at `scale`, worked out in double: (first input pixel, weights).
std::pair<int, std::vector<double>> lanczosWeights(int i, double scale, int n) {
    // When shrinking, the kernel is widened by 1 / scale so that it covers all the detail it must
    // average; when enlarging it stays at 3 input pixels. u is the output pixel's centre in input
    // coordinates. For i = 10 at scale 0.5, u = 21, the support is 6, and the taps are pixels 15
    // to 26.
    const double fs = std::min(1.0, scale), support = 3 / fs, u = (i + 0.5) / scale;
    const int j0 = std::max(0, int(std::floor(u - 0.5 - support)) + 1);
    const int j1 = std::min(n, int(std::ceil(u - 0.5 + support)));
    std::vector<double> w;
    double sum = 0;
    for (int j = j0; j < j1; ++j) {
        const double t = std::abs((j + 0.5 - u) * fs), pt = M_PI * t;
        // The first case avoids 0 / 0 at the centre of the kernel, the second ends it at three
        // lobes.
        w.push_back(t < 1e-9 ? 1.0 : t >= 3 ? 0.0 : 3 * std::sin(pt) * std::sin(pt / 3) / (pt * pt));
        sum += w.back();
    }
    // The sampled weights do not sum to exactly 1, least of all where j0 or j1 was cut at the
    // picture's edge.
    for (double& v : w) v /= sum;
    return {j0, w};
}

TEST(Resampling, LanczosReductionOfAFrameWorkedOutAsItIsReadFollowsTheFormula) {
    // A frame too large to hold (worked out as the reduction reads it), of
    // fine detail in red and ramps in green and blue.
    constexpr int W = 4096, H = 2048;
    // A pure function of the position, so the expected sums can ask for any input pixel again
    // without storing the frame. Red is the fractional part of a large sine, which changes
    // abruptly between neighbours.
    const auto source = [](int x, int y) {
        const double n = std::sin(x * 12.9898 + y * 78.233) * 43758.5453;
        return Pixel{float(n - std::floor(n)), x / float(W), y / float(H), 1};
    };
    // One stop of exposure doubles the colours and leaves alpha alone, hence the factor 2 in the
    // expected sums.
    const Image frame = filters::exposureAdjust(makeImage(W, H, source), 1);
    // Even and wide reductions (the small copies of a whole photo) and
    // uneven ones, which take the horizontal taps first.
    for (auto [sx, sy] : {std::pair{0.5, 0.5}, {0.3, 0.3}, {0.043, 0.043}, {0.8, 0.1}, {0.1, 0.8}}) {
        SCOPED_TRACE(testing::Message() << sx << " x " << sy);
        // The filter takes the vertical scale and then a width ratio, so sx / sy makes the
        // horizontal scale sx: 0.8 × 0.1 is passed as 0.1 and 8.
        const Image small = filters::lanczosScaleTransform(frame, sy, sx / sy);
        const IRect out = IRect::covering(small.extent());
        RenderStats stats;
        auto bm = Context().render(small, out.toRect(), PixelFormat::RGBAf, Encoding::raw, true, &stats);
        ASSERT_TRUE(bm);
        // The whole frame would take 128 MiB at 16 bytes a pixel; the limit is a quarter of that.
        EXPECT_LT(stats.peakBytes, std::size_t(W) * H * 16 / 4);  // the frame is never held
        // The borders and a grid of pixels inside, against the separable
        // sums in double.
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                // Checks whole rows at multiples of 23, whole columns at multiples of 31, and the
                // last of each; 0 is a multiple, so the first ones are in. At 0.043 a pixel sums
                // about 140 × 140 taps, too slow to repeat everywhere.
                if (y % 23 && x % 31 && y != out.h - 1 && x != out.w - 1) continue;
                const auto [cx, wx] = lanczosWeights(x, sx, W);
                const auto [cy, wy] = lanczosWeights(y, sy, H);
                double want[4] = {};
                for (std::size_t j = 0; j < wy.size(); ++j)
                    for (std::size_t i = 0; i < wx.size(); ++i) {
                        const Pixel p = source(cx + int(i), cy + int(j));
                        const double w = wx[i] * wy[j];
                        want[0] += 2 * w * p.r, want[1] += 2 * w * p.g, want[2] += 2 * w * p.b, want[3] += w * p.a;
                    }
                // Image coordinates run upwards but bitmap rows run down from the top, so y = 0 is
                // the last row.
                const float* got = bm->row<float>(out.h - 1 - y) + 4 * x;
                for (int c = 0; c < 4; ++c) ASSERT_NEAR(got[c], want[c], 2e-5) << x << ", " << y << " channel " << c;
            }
    }
}

TEST(Resampling, PerspectiveMapsCornersAndLeavesTheOutsideTransparent) {
    Image src = makeImage(40, 20, [](int x, int y) { return Pixel{x / 40.0f, y / 20.0f, 0, 1}; });
    // The identity quad changes nothing.
    Image same = filters::perspectiveTransform(src, {0, 20}, {40, 20}, {40, 0}, {0, 0});
    Pixels a = render(same, src.extent()), b = render(src, src.extent());
    for (std::size_t i = 0; i < a.px.size(); ++i) expectPixel(a.px[i], b.px[i], 1e-5f);
    // Top edge widened by 10 px on each side: a trapezoid.
    Image warped = filters::perspectiveTransform(src, {-10, 20}, {50, 20}, {40, 0}, {0, 0});
    // The extent is the bounding box of the quad, so it also takes in the empty corners beside the
    // slanted sides.
    EXPECT_EQ(warped.extent(), (Rect{-10, 0, 60, 20}));
    EXPECT_NEAR(pixel(warped, 19, 10).a, 1.0f, 1e-6);                 // inside: opaque
    // Pixel 19 has its centre half a pixel off the axis at x = 20, so a small shift is expected;
    // 0.01 is 0.4 of a source pixel.
    EXPECT_NEAR(pixel(warped, 19, 15).r, pixel(src, 19, 15).r, 0.01);  // the axis of symmetry stays
    // A marked top-left block lands in the widened top-left corner.
    Image marked = makeImage(40, 20, [](int x, int y) { return Pixel{x < 4 && y >= 16 ? 1.0f : 0.0f, 0, 0, 1}; });
    Pixels m = render(filters::perspectiveTransform(marked, {-10, 20}, {50, 20}, {40, 0}, {0, 0}), Rect{-10, 0, 60, 20});
    // Finds the block by its centre of mass, weighting pixel centres by red, so soft edges do not
    // matter. The source centre (2, 18) projects to about (−5.7, 17.1), within the one-pixel
    // tolerance of the expected point.
    double cx = 0, cy = 0, mass = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = -10; x < 50; ++x) {
            double v = m.at(x, y).r;
            cx += v * (x + 0.5), cy += v * (y + 0.5), mass += v;
        }
    EXPECT_NEAR(cx / mass, -9 + 2 * 1.45, 1.0);
    EXPECT_NEAR(cy / mass, 18, 1.0);
    // Inside the bounding box, but at y = 2.5 the left side of the quad is at x = −1.25, well to
    // the right of this pixel.
    expectPixel(pixel(warped, -8, 2), Pixel{}, 0);                    // outside the quad
    // A quad without area and an input without bounds both give an empty Image, not an exception.
    EXPECT_FALSE(filters::perspectiveTransform(src, {0, 0}, {0, 0}, {0, 0}, {0, 0}));
    EXPECT_FALSE(filters::perspectiveTransform(src.clampedToExtent(), {0, 20}, {40, 20}, {40, 0}, {0, 0}));
}

TEST(DetailFilters, EdgesSharpeningAndNoiseReduction) {
    // A vertical unit step between x = 9 and x = 10.
    Image step = makeImage(20, 12, [](int x, int) { return x < 10 ? Pixel{0, 0, 0, 1} : Pixel{1, 1, 1, 1}; });
    // Clamping first repeats the border pixels outwards; otherwise the picture's own border would
    // be next to transparency and could show up as an edge.
    Pixels e = render(filters::edges(step.clampedToExtent(), 1).cropped(step.extent()), step.extent());
    // Half the difference between the left and right neighbours is (1 − 0) / 2 on both sides of
    // the step.
    EXPECT_FLOAT_EQ(e.at(9, 5).r, 0.5f);
    EXPECT_FLOAT_EQ(e.at(10, 5).r, 0.5f);
    EXPECT_FLOAT_EQ(e.at(3, 5).r, 0.0f);
    // Unsharp mask: flat areas and image borders untouched, the edge steepened.
    Pixels u = render(filters::unsharpMask(step, 2, 1), step.extent());
    EXPECT_NEAR(u.at(0, 0).r, 0.0f, 1e-6);
    EXPECT_NEAR(u.at(19, 11).r, 1.0f, 1e-6);
    // The overshoot goes below 0 and above 1, so these checks also fail if the result is clamped.
    EXPECT_LT(u.at(9, 5).r, -0.1f);
    EXPECT_GT(u.at(10, 5).r, 1.1f);
    // Sharpening luminance keeps chroma: r − b is the same before and after.
    Image tinted = makeImage(20, 12, [](int x, int) { return x < 10 ? Pixel{0.4f, 0.2f, 0.1f, 1} : Pixel{0.7f, 0.5f, 0.4f, 1}; });
    Pixels sl = render(filters::sharpenLuminance(tinted, 0.8, 1.5), tinted.extent()), t0 = render(tinted, tinted.extent());
    for (std::size_t i = 0; i < sl.px.size(); ++i) ASSERT_NEAR(sl.px[i].r - sl.px[i].b, t0.px[i].r - t0.px[i].b, 1e-5);
    // Without this check a filter that did nothing would pass the chroma test above.
    EXPECT_GT(sl.at(10, 5).g, t0.at(10, 5).g);
    // Noise reduction: small noise smoothed, the big step kept sharp.
    Image noisy = makeImage(40, 40, [](int x, int y) {
        // The noise takes five values from −0.008 to 0.008, far below the step of 0.6.
        float n = ((x * 7 + y * 13) % 5 - 2) * 0.004f;
        float v = (x < 20 ? 0.2f : 0.8f) + n;
        return Pixel{v, v, v, 1};
    });
    Pixels nr = render(filters::noiseReduction(noisy, 0.03, 0), noisy.extent());
    auto spread = [](const Pixels& p, int x0) {
        // The starting values lie outside the range of the data, so the first pixel replaces both.
        // The block at x0 = 5 ends at x = 14, clear of the step at 20.
        float lo = 9, hi = -9;
        for (int y = 5; y < 35; ++y)
            for (int x = x0; x < x0 + 10; ++x) lo = std::min(lo, p.at(x, y).r), hi = std::max(hi, p.at(x, y).r);
        return hi - lo;
    };
    Pixels before = render(noisy, noisy.extent());
    EXPECT_LT(spread(nr, 5), 0.5f * spread(before, 5));
    EXPECT_NEAR(nr.at(19, 20).r, before.at(19, 20).r, 0.01);
    EXPECT_NEAR(nr.at(20, 20).r, before.at(20, 20).r, 0.01);
}

TEST(DetailFilters, NoiseSmoothingIsTheWeightedMeanOfItsFiveByFiveNeighbours) {
    // Rows wider than one stretch of the smoothing's work, ending in a part
    // of one; fine noise (weighed in) beside steps (weighed out), opaque and
    // translucent (premultiplied) pixels.
    constexpr int W = 301, H = 9;
    constexpr double noise = 0.03;
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        const auto source = [opaque](int x, int y) {
            const float n = float((x * 7 + y * 13) % 5 - 2) * 0.01f, a = opaque ? 1.0f : 0.5f + 0.05f * (x % 7);
            // Stripes 37 pixels wide alternate between dark and bright.
            const float v = (x / 37 % 2 ? 0.7f : 0.15f) + n;
            return Pixel{v * a, (v * 0.8f + 0.02f * (y % 3)) * a, (0.3f + n) * a, a};
        };
        const Image image = makeImage(W, H, source);
        const Pixels got = render(filters::noiseReduction(image, noise, 0), image.extent());
        // Neighbours beyond the picture repeat its nearest border pixel.
        const auto at = [&](int x, int y) { return source(std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1)); };
        const auto lum = [](const Pixel& p) {
            // Differences are judged on encoded luma, taken from the premultiplied colour; it is
            // clamped to 0..1 before encoding.
            return srgb::encode(std::clamp(0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b, 0.0f, 1.0f));
        };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float lp = lum(at(x, y));
                double sum[4] = {}, weights = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const Pixel q = at(x + dx, y + dy);
                        // Nearness times likeness: a corner neighbour has a distance weight of
                        // exp(−8 / 4.5), about 0.17, and the likeness falls in a straight line to
                        // 0 at a luma difference of 0.06. The centre pixel weighs 1, so the sum of
                        // weights cannot be 0.
                        const double w = std::exp(-(dx * dx + dy * dy) / (2 * 1.5 * 1.5)) *
                                         std::max(1 - std::abs(lum(q) - lp) / (2 * noise), 0.0);
                        sum[0] += w * q.r, sum[1] += w * q.g, sum[2] += w * q.b, sum[3] += w * q.a;
                        weights += w;
                    }
                const Pixel& p = got.at(x, y);
                const float want[4] = {float(sum[0] / weights), float(sum[1] / weights), float(sum[2] / weights),
                                       float(sum[3] / weights)};
                const float have[4] = {p.r, p.g, p.b, p.a};
                for (int c = 0; c < 4; ++c) ASSERT_NEAR(have[c], want[c], 2e-5) << x << ", " << y << " channel " << c;
            }
    }
}

TEST(Reductions, AreaAverageIsTheMeanOverTheAreaWithOutsideTransparent) {
    Image ramp = makeImage(10, 4, [](int x, int y) { return Pixel{float(x), float(y), 1, 1}; });
    Image avg = filters::areaAverage(ramp, {0, 0, 10, 4});
    EXPECT_EQ(avg.extent(), (Rect{0, 0, 1, 1}));
    expectPixel(pixel(avg, 0, 0), {4.5f, 1.5f, 1, 1}, 1e-6f);
    Context ctx;
    // Columns 5 to 9 lie inside and sum to 35, so red is 35 · 4 / 40 = 3.5: the division is by the
    // full area, which also halves blue and alpha.
    auto half = ctx.averagePixel(ramp, {5, 0, 10, 4});  // half of it outside
    ASSERT_TRUE(half);
    expectPixel(*half, {3.5f, 0.75f, 0.5f, 0.5f}, 1e-6f);
    EXPECT_FALSE(filters::areaAverage(ramp, Rect::infinite()));
}

TEST(Reductions, BlockAverageIsTheMeanOfEachBlockReadAsItStreams) {
    Image ramp = makeImage(10, 5, [](int x, int y) { return Pixel{float(x), float(y), 1, 1}; });
    Image blocks = filters::blockAverage(ramp, 4);
    // Partial blocks count as whole ones: 10 / 4 rounds up to 3 and 5 / 4 to 2.
    EXPECT_EQ(blocks.extent(), (Rect{0, 0, 3, 2}));
    expectPixel(pixel(blocks, 0, 0), {1.5f, 1.5f, 1, 1}, 1e-6f);
    // The last block holds two pixels of the ramp, (8, 4) and (9, 4), among 16.
    expectPixel(pixel(blocks, 2, 1), {17 / 16.0f, 8 / 16.0f, 2 / 16.0f, 2 / 16.0f}, 1e-6f);
    // Blocks of one pixel return the image itself; a size of 0 and an input without bounds give an
    // empty Image.
    EXPECT_TRUE(filters::blockAverage(ramp, 1).isSameAs(ramp));
    EXPECT_FALSE(filters::blockAverage(ramp, 0));
    EXPECT_FALSE(filters::blockAverage(Image::constantColor({0.5f, 0.25f, 1, 1}), 4));

    // A frame worked out as it is read (256 MB as floats) is never held.
    const Image frame = Image::constantColor({0.5f, 0.25f, 1, 1}).cropped({0, 0, 4096, 4096});
    RenderStats stats;
    auto small = Context().render(filters::blockAverage(frame, 64), {0, 0, 64, 64}, PixelFormat::RGBAf,
                                  Encoding::raw, true, &stats);
    ASSERT_TRUE(small);
    // An eighth of the 256 MB the frame would need.
    EXPECT_LT(stats.peakBytes, 32u << 20);
    const float* p = small->row<float>(63) + 4 * 63;
    expectPixel({p[0], p[1], p[2], p[3]}, {0.5f, 0.25f, 1, 1}, 1e-5f);
}
