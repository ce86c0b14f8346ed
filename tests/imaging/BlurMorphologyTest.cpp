// Defining properties of the blurs and of circular morphology.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "GraphTestSupport.h"
#include "imaging/ColorTransfer.h"
#include "imaging/Filters.h"
#include "imaging/filters/GaussianKernels.h"
#include "imaging/filters/Morphology.h"

using namespace qf::imaging;
using namespace graphtest;

namespace {

Image impulse(int size, float value = 1) {
    int c = size / 2;
    return makeImage(size, size, [=](int x, int y) { return x == c && y == c ? Pixel{value, 0, 0, 0} : Pixel{}; });
}

Image noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Pixel> v;
    for (int i = 0; i < w * h; ++i) v.push_back({u(rng), u(rng), u(rng), 1});
    return makeImage(w, h, [&](int x, int y) { return v[y * w + x]; });
}

// Rows of a view handed out as a stream hands them: in memory of its own,
// good until the next row is asked for on the thread. Tells whether a task
// ever went back up.
class StreamedRows final : public detail::RowSource {
public:
    explicit StreamedRows(const detail::ConstView& v) : RowSource(v.rect), view_(v) {}
    void beginTask() const override { last() = std::numeric_limits<int>::min(); }
    const float* row(int y, int x0, int n, float* scratch) const override {
        if (y < last()) backwards = true;
        last() = y;
        thread_local std::vector<float> own;
        own.assign(std::size_t(n) * 4, -1.0f);
        const float* p = view_.row(y, x0, n, scratch);
        std::memcpy(own.data(), p, sizeof(float) * 4 * std::size_t(n));
        return own.data();
    }
    mutable std::atomic<bool> backwards{false};

private:
    static int& last() {
        thread_local int y = std::numeric_limits<int>::min();
        return y;
    }
    detail::ViewRows view_;
};

}  // namespace

TEST(GaussianBlur, PreservesEnergyMatchesTheSampledGaussianAndIsSymmetric) {
    for (double sigma : {0.8, 2.0, 5.0, 20.0, 40.0, 72.0}) {
        const int size = 481, c = size / 2;
        Image out = filters::gaussianBlur(impulse(size), sigma);
        Pixels p = render(out, out.extent());
        const bool recursive = sigma >= 3;
        EXPECT_NEAR(p.sum(0), 1.0, recursive ? 4e-3 : 1e-5) << sigma;
        // Against the sampled Gaussian, normalised over the kernel's reach
        // (the direct method cuts at 3σ, the recursive one does not).
        double norm = 0;
        int m = static_cast<int>(std::ceil(3 * sigma)), reach = recursive ? 4 * m : m;
        for (int k = -reach; k <= reach; ++k) norm += std::exp(-0.5 * k * k / (sigma * sigma));
        double peak = 1 / (norm * norm), worst = 0;
        for (int d = -m; d <= m; ++d)
            for (int e : {0, d / 2}) {
                double g = std::exp(-0.5 * (d * d + e * e) / (sigma * sigma)) / (norm * norm);
                worst = std::max(worst, std::abs(p.at(c + d, c + e).r - g) / peak);
                EXPECT_NEAR(p.at(c + d, c + e).r, p.at(c - d, c - e).r, (sigma >= 10 ? 4e-3 : recursive ? 1e-3 : 1e-6) * peak)
                    << sigma;
            }
        // Within 0.5 % of the peak everywhere (the reduced method from 10 on).
        EXPECT_LT(worst, recursive ? 5e-3 : 1e-5) << sigma;
    }
}

TEST(GaussianBlur, TapsGiveThePlainSumAtEveryLengthAndReach) {
    // The taps are summed in blocks of many values and then one at a time:
    // every length (whole blocks, a few left over, less than one) and
    // reach must give the very floats of the plain sum, in both of its
    // uses (separate rows, and one row read at shifted starts).
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 2);
    for (int m : {0, 1, 3, 11})
        for (int n : {1, 7, 8, 9, 63, 64, 65, 71, 130, 200}) {
            const std::vector<float> w = detail::gaussianWeights(std::max(m, 1) / 3.0, m);
            std::vector<std::vector<float>> rows(2 * m + 1, std::vector<float>(n));
            std::vector<float> line(n + 2 * m);
            for (auto& r : rows) std::generate(r.begin(), r.end(), [&] { return u(rng); });
            std::generate(line.begin(), line.end(), [&] { return u(rng); });
            std::vector<const float*> apart(2 * m + 1), shifted(2 * m + 1);
            for (int k = 0; k <= 2 * m; ++k) apart[k] = rows[k].data(), shifted[k] = line.data() + k;
            for (const auto* taps : {&apart, &shifted}) {
                std::vector<float> out(n + 1, -7.0f);
                detail::gaussianTaps(taps->data(), m, w.data(), out.data(), n);
                for (int j = 0; j < n; ++j) {
                    float plain = w[0] * (*taps)[m][j];
                    for (int k = 1; k <= m; ++k) plain += w[k] * ((*taps)[m - k][j] + (*taps)[m + k][j]);
                    ASSERT_EQ(out[j], plain) << "m " << m << " n " << n << " at " << j;
                }
                EXPECT_EQ(out[n], -7.0f) << "written past the end, m " << m << " n " << n;
            }
        }
}

TEST(GaussianBlur, RecursiveAndDirectAgreeAndClampedFlatStaysFlat) {
    // The two methods side by side on noise.
    Image src = noise(120, 90, 3);
    for (double sigma : {3.0, 8.0, 15.0}) {
        int m = 4 * detail::gaussianMargin(sigma);
        Pixels in = render(src.clampedToExtent(), Rect{-double(m), -double(m), 120.0 + 2 * m, 90.0 + 2 * m});
        detail::ConstView iv{&in.px[0].r, (120 + 2 * m) * 4, {-m, -m, 120 + 2 * m, 90 + 2 * m}};
        std::vector<float> a(120 * 90 * 4), b(a.size());
        if (sigma < 10) detail::gaussianBlurDirect(iv, {a.data(), 480, {0, 0, 120, 90}}, {0, 0, 120, 90}, sigma);
        else detail::gaussianBlurReduced(iv, {a.data(), 480, {0, 0, 120, 90}}, {0, 0, 120, 90}, sigma, 3);
        detail::gaussianBlurRecursive(iv, {b.data(), 480, {0, 0, 120, 90}}, {0, 0, 120, 90}, sigma);
        double worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, double(std::abs(a[i] - b[i])));
        EXPECT_LT(worst, 2e-3) << sigma;
    }
    // Blurring a clamped flat image changes nothing, borders included.
    Image grey = flat(300, 200, {0.3f, 0.3f, 0.3f, 1});
    for (double sigma : {1.5, 30.0}) {
        Pixels p = render(filters::gaussianBlur(grey.clampedToExtent(), sigma).cropped(grey.extent()), grey.extent());
        for (const Pixel& q : p.px) ASSERT_NEAR(q.r, 0.3f, 1e-5) << sigma;
        p = render(filters::gaussianBlurKeepingEdges(grey, sigma), grey.extent());
        for (const Pixel& q : p.px) ASSERT_NEAR(q.r, 0.3f, 1e-5) << sigma;
    }
    EXPECT_TRUE(filters::gaussianBlur(grey, 0).isSameAs(grey));
}

TEST(GaussianBlur, RecursiveFilterGivesTheSameFloatsOnEveryVectorWidthAndFromRowsAsTheyCome) {
    // Widths with and without a whole number of vectors, narrow regions
    // (narrow column blocks) and wide ones (several blocks and a short one),
    // groups of rows the vectors do not divide. Read as a stream hands its
    // rows (each in order within a task, good until the next), the input
    // gives the same floats as read in place.
    struct Case {
        int w, h;
        double sigma;
    };
    for (const Case& c : {Case{37, 29, 3.6}, Case{64, 40, 4.2}, Case{301, 53, 7.2}, Case{1203, 21, 9.5}}) {
        const int m = detail::gaussianMargin(c.sigma);
        const Image src = noise(c.w + 2 * m, c.h + 2 * m, 11);
        Pixels in = render(src, src.extent());
        detail::ConstView iv{&in.px[0].r, (c.w + 2 * m) * 4, {-m, -m, c.w + 2 * m, c.h + 2 * m}};
        std::vector<float> wide(std::size_t(c.w) * c.h * 4), narrow(wide.size());
        const qf::imaging::IRect area{0, 0, c.w, c.h};
        detail::gaussianBlurRecursive(iv, {wide.data(), c.w * 4, area}, area, c.sigma);
        detail::gaussianUseWideVectors(false);
        detail::gaussianBlurRecursive(iv, {narrow.data(), c.w * 4, area}, area, c.sigma);
        detail::gaussianUseWideVectors(true);
        ASSERT_EQ(0, std::memcmp(wide.data(), narrow.data(), wide.size() * sizeof(float)))
            << c.w << "x" << c.h << " sigma " << c.sigma;
        const StreamedRows rows(iv);
        std::vector<float> streamed(wide.size());
        detail::gaussianBlurRecursiveRows(rows, {streamed.data(), c.w * 4, area}, area, c.sigma);
        EXPECT_FALSE(rows.backwards);
        ASSERT_EQ(0, std::memcmp(wide.data(), streamed.data(), wide.size() * sizeof(float)))
            << c.w << "x" << c.h << " sigma " << c.sigma;
    }
}

TEST(GaussianBlur, WideBlursKeepOnlyTheReducedCopyAndMatchTheReducedMethodInEveryWindow) {
    // The graph keeps the low-res blurred copy and brings it back where it is
    // read: the values are the reduced method's over the same pixels, in a
    // window at any offset, and no full-size blurred image is buffered.
    Image src = noise(200, 150, 5);
    for (double sigma : {15.0, 36.0}) {
        const int f = detail::gaussianReduction(sigma);
        ASSERT_GT(f, 1);
        Image blurred = filters::gaussianBlurKeepingEdges(src, sigma);
        for (Rect window : {Rect{0, 0, 200, 150}, Rect{37, 11, 91, 67}, Rect{-5, 140, 30, 20}}) {
            const qf::imaging::IRect area{int(window.x), int(window.y), int(window.width), int(window.height)};
            const qf::imaging::IRect need = detail::gaussianInputRegion(area, sigma);
            Pixels in = render(src.clampedToExtent(), need.toRect());
            detail::ConstView iv{&in.px[0].r, need.w * 4, need};
            std::vector<float> want(static_cast<std::size_t>(area.area()) * 4);
            detail::gaussianBlurReduced(iv, {want.data(), area.w * 4, area}, area, sigma, f);
            Pixels got = render(blurred, window);
            double worst = 0;
            for (int y = 0; y < area.h; ++y)
                for (int x = 0; x < area.w; ++x) {
                    const Pixel& g = got.at(area.x + x, area.y + y);
                    const bool inside = area.x + x >= 0 && area.x + x < 200 && area.y + y >= 0 && area.y + y < 150;
                    const float* w = &want[(static_cast<std::size_t>(y) * area.w + x) * 4];
                    for (int c = 0; c < 4; ++c)
                        worst = std::max(worst, double(std::abs((&g.r)[c] - (inside ? w[c] : 0.0f))));
                }
            EXPECT_LT(worst, 1e-5) << sigma << " at " << window.x << "," << window.y;
        }
        RenderStats st;
        static const Context ctx;
        ASSERT_TRUE(ctx.render(filters::additionCompositing(blurred, src), src.extent(), PixelFormat::RGBA8,
                               Encoding::sRGB, false, &st));
        // The clamped input over the blur's reach, and the small copy: far
        // less than one more full-size image.
        const auto reach = detail::gaussianInputRegion({0, 0, 200, 150}, sigma).area();
        EXPECT_LT(st.peakBytes, std::size_t(reach + 200 * 150 / 2) * 16) << sigma;
    }
}

TEST(SharpenLuminance, AddsTheLuminanceDetailOfTheBlurInEveryWindowOfAWideImage) {
    // Wider than one row segment and taller than one band of rows, so the
    // luminance rows carried from row to row are checked across segments,
    // tasks and windows at any offset.
    Image src = noise(2300, 260, 9);
    const float k = 0.7f;
    // Up to 2.5 the reference blur is the same direct convolution; from 3 on it
    // is the recursive approximation of the Gaussian, a little off the exact
    // weights the sharpening uses (full-size exports of large photos).
    for (double sigma : {1.0, 1.5, 2.5, 3.75, 7.5}) {
        const double tolerance = sigma < 3 ? 1e-5 : 2e-3;
        Image sharp = filters::sharpenLuminance(src, k, sigma);
        for (Rect window : {Rect{0, 0, 2300, 260}, Rect{1013, 37, 1200, 201}, Rect{2290, 250, 30, 30}}) {
            Pixels got = render(sharp, window), s = render(src, window);
            Pixels b = render(filters::gaussianBlurKeepingEdges(src, sigma), window);
            double worst = 0;
            for (std::size_t i = 0; i < got.px.size(); ++i) {
                const Pixel& p = s.px[i];
                const Pixel& q = b.px[i];
                float d = k * ((0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) - (0.2126f * q.r + 0.7152f * q.g + 0.0722f * q.b));
                if (p.a == 0) d = 0;  // outside the image
                worst = std::max({worst, double(std::abs(got.px[i].r - (p.r + d))), double(std::abs(got.px[i].g - (p.g + d))),
                                  double(std::abs(got.px[i].b - (p.b + d))), double(std::abs(got.px[i].a - p.a))});
            }
            EXPECT_LT(worst, tolerance) << sigma << " at " << window.x << "," << window.y;
        }
    }
}

// The streaming paths of noise reduction and the one-plane paths that stand
// in for a four-channel blur: the smoothing (read a row at a time, edges
// repeated) against its weighted sums over the whole image, the gated
// sharpening against a one-pixel blur of the smoothed image, and the blurred
// luminance of a grey mask. Each must give what the whole image gives, in
// every window.
TEST(LuminanceBlurPaths, MatchTheBlurOfTheWholeImageInEveryWindow) {
    Image src = noise(2300, 260, 11);
    const float level = 0.05f, k = 0.4f;
    const auto luma = [](const Pixel& p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; };
    const auto encoded = [](float l) { return float(srgb::encodeExact(std::clamp(l, 0.0f, 1.0f))); };
    Image smooth = filters::noiseReduction(src, level, 0);
    Image reduced = filters::noiseReduction(src, level, k);
    Image grey = filters::blurredLuminance(src, 1.5);
    const Pixels all = render(src, Rect{0, 0, 2300, 260});
    // The smoothing's sums at (x, y): taps within two pixels (edges
    // repeated), weighed by distance and by how near their perceptual
    // luminance lies to the pixel's own.
    const auto smoothed = [&](int x, int y) {
        const auto at = [&](int i, int j) { return all.at(std::clamp(i, 0, 2299), std::clamp(j, 0, 259)); };
        const float l0 = encoded(luma(at(x, y)));
        Pixel sum{};
        float weights = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const Pixel& q = at(x + dx, y + dy);
                const float w = std::exp(-(dx * dx + dy * dy) / (2 * 1.5f * 1.5f)) *
                                std::max(1 - std::abs(encoded(luma(q)) - l0) / (2 * level), 0.0f);
                sum = sum + q * w, weights += w;
            }
        return sum * (1 / weights);
    };
    for (Rect window : {Rect{0, 0, 2300, 260}, Rect{1013, 37, 1200, 201}, Rect{2290, 250, 30, 30}}) {
        Pixels s = render(smooth, window), b = render(filters::gaussianBlurKeepingEdges(smooth, 1), window);
        double worstSmooth = 0;
        for (int y = int(window.y); y < std::min(int(window.y + window.height), 260); y += 3)
            for (int x = int(window.x); x < std::min(int(window.x + window.width), 2300); x += 3) {
                const Pixel want = smoothed(x, y), &got = s.at(x, y);
                worstSmooth = std::max({worstSmooth, double(std::abs(got.r - want.r)), double(std::abs(got.g - want.g)),
                                        double(std::abs(got.b - want.b)), double(std::abs(got.a - want.a))});
            }
        EXPECT_LT(worstSmooth, 1e-4) << window.x << "," << window.y;
        Pixels got = render(reduced, window);
        Pixels g = render(grey, window), gb = render(filters::gaussianBlurKeepingEdges(src, 1.5), window);
        double worst = 0, worstGrey = 0;
        for (std::size_t i = 0; i < got.px.size(); ++i) {
            const Pixel& p = s.px[i];
            if (p.a == 0) continue;  // outside the image
            const float ls = luma(p), lb = luma(b.px[i]);
            const float t = std::clamp((std::abs(encoded(ls) - encoded(lb)) - 0.5f * level) / (0.5f * level), 0.0f, 1.0f);
            const float d = k * t * t * (3 - 2 * t) * (ls - lb);
            worst = std::max({worst, double(std::abs(got.px[i].r - (p.r + d))), double(std::abs(got.px[i].g - (p.g + d))),
                              double(std::abs(got.px[i].b - (p.b + d))), double(std::abs(got.px[i].a - p.a))});
            const float l = luma(gb.px[i]);
            worstGrey = std::max({worstGrey, double(std::abs(g.px[i].r - l)), double(std::abs(g.px[i].b - l)),
                                  double(std::abs(g.px[i].a - 1))});
        }
        EXPECT_LT(worst, 1e-4) << window.x << "," << window.y;
        EXPECT_LT(worstGrey, 1e-5) << window.x << "," << window.y;
    }
}

TEST(MotionBlur, SpreadsEvenlyAlongItsAngleAndKeepsEnergy) {
    const int size = 61, c = 30;
    Pixels h = render(filters::motionBlur(impulse(size), 5, 0), Rect{0, 0, 61, 61});
    for (int d = -8; d <= 8; ++d) EXPECT_NEAR(h.at(c + d, c).r, std::abs(d) <= 5 ? 1.0f / 11 : 0.0f, 1e-6) << d;
    EXPECT_NEAR(h.sum(0), 1.0, 1e-5);
    Pixels v = render(filters::motionBlur(impulse(size), 5, M_PI / 2), Rect{0, 0, 61, 61});
    EXPECT_NEAR(v.at(c, c + 4).r, 1.0f / 11, 1e-6);
    EXPECT_NEAR(v.at(c + 1, c).r, 0.0f, 1e-6);
    // A diagonal smear of a small blob: along the line, nothing across it.
    Image blob = filters::gaussianBlur(impulse(size), 1.0);
    Pixels d = render(filters::motionBlur(blob, 10, M_PI / 4), Rect{0, 0, 61, 61});
    EXPECT_NEAR(d.sum(0), 1.0, 0.01);
    EXPECT_GT(d.at(c + 5, c + 5).r, 0.01f);
    EXPECT_NEAR(d.at(c + 5, c + 5).r, d.at(c - 5, c - 5).r, 1e-3);
    EXPECT_LT(d.at(c + 5, c - 5).r, 1e-4f);
    EXPECT_LT(d.at(c + 14, c + 14).r, 1e-4f);
}

TEST(Morphology, DilatesAPointIntoTheExactDiskAndErodesItBack) {
    const int size = 41, c = 20;
    Image point = makeImage(size, size, [=](int x, int y) { return Pixel{x == c && y == c ? 1.0f : 0.0f, 0, 0, 1}; });
    for (double r : {1.5, 3.0, 7.2}) {
        Image grown = filters::morphologyMaximum(point, r);
        Pixels p = render(grown, Rect{0, 0, 41, 41});
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                bool inside = (x - c) * (x - c) + (y - c) * (y - c) <= r * r;
                ASSERT_EQ(p.at(x, y).r, inside ? 1.0f : 0.0f) << r << " at " << x - c << "," << y - c;
            }
        // The disk eroded by the same disk is the point again.
        Pixels back = render(filters::morphologyMinimum(grown.clampedToExtent(), r).cropped(point.extent()), Rect{0, 0, 41, 41});
        EXPECT_EQ(back.sum(0), 1.0) << r;
        EXPECT_EQ(back.at(c, c).r, 1.0f) << r;
    }
    // Erosion ≤ input ≤ dilation everywhere.
    Image src = noise(60, 50, 9);
    Pixels in = render(src, src.extent());
    Pixels lo = render(filters::morphologyMinimum(src.clampedToExtent(), 4), src.extent());
    Pixels hi = render(filters::morphologyMaximum(src.clampedToExtent(), 4), src.extent());
    for (std::size_t i = 0; i < in.px.size(); ++i) {
        ASSERT_LE(lo.px[i].g, in.px[i].g);
        ASSERT_GE(hi.px[i].g, in.px[i].g);
    }
    EXPECT_TRUE(filters::morphologyMaximum(src, 0.5).isSameAs(src));
}

TEST(Morphology, PlaneTakesLoneValuesJustOutsideAUniformTileAsTheDiskDoes) {
    // One value stands out of a flat plane just beyond a tile's edge (the
    // plane is worked in tiles of 64 columns and 256 rows), inside it, or
    // nowhere: every tile must still see what lies within the radius around it.
    struct Case {
        double radius;
        bool maximum;
        float flat, lone;
        std::vector<std::pair<int, int>> at;  // in out's pixels
    };
    const Case cases[] = {
        {5.5, true, 0.0f, 1.0f, {{256, 40}, {100, 255 + 5}, {-5, -5}, {300, 299 + 5}, {128 + 5, 200}}},
        {9.0, false, 0.5f, 0.25f, {{255 + 9, 120}, {511, 256}, {20, -9}}},
        {3.0, true, 0.0f, 0.75f, {}},
    };
    const int w = 520, h = 300;
    for (const Case& c : cases) {
        const int R = static_cast<int>(std::floor(c.radius)), iw = w + 2 * R, ih = h + 2 * R;
        std::vector<float> in(std::size_t(iw) * ih, c.flat), out(std::size_t(w) * h, -1.0f);
        for (const auto& [x, y] : c.at) in[std::size_t(y + R) * iw + (x + R)] = c.lone;
        filters::morphologyPlane(in.data(), iw, out.data(), w, w, h, c.radius, c.maximum);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float want = c.flat;
                for (int dy = -R; dy <= R; ++dy) {
                    const int half = static_cast<int>(std::floor(std::sqrt(c.radius * c.radius - dy * dy) + 1e-9));
                    for (int dx = -half; dx <= half; ++dx) {
                        const float v = in[std::size_t(y + dy + R) * iw + (x + dx + R)];
                        want = c.maximum ? std::max(want, v) : std::min(want, v);
                    }
                }
                ASSERT_EQ(out[std::size_t(y) * w + x], want) << c.radius << " at " << x << "," << y;
            }
    }
}
