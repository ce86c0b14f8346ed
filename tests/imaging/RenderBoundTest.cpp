// A render whose plan would hold more buffer memory than its bound is made in
// bands across the width: the same pixels, no seam, within the bound, with
// nodes that need the whole frame computed once for all the bands and
// counted against the bound together, their buffers read as transparent
// beyond their pixels; pixels held between renders leave each a share of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Kernel.h"
#include "imaging/RenderWatch.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Render.h"

using namespace qf::imaging;

namespace {

constexpr int W = 640, H = 480;

Image gradient(int w = W, int h = H) {
    Bitmap bm(w, h, PixelFormat::RGBAf, Encoding::linearSRGB);
    bm.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = bm.row<float>(y) + 4 * x;
            p[0] = float(x) / w, p[1] = float(y) / h, p[2] = float((x * 7 + y * 13) % 64) / 64, p[3] = 1;
        }
    return Image::fromBitmap(std::move(bm));
}

// A step that passes its input on and counts the pixels it computes.
ColorKernel counting(std::atomic<long long>& counted) {
    return ColorKernel("count", 1, [&counted](const Pixel* const* in, Pixel* out, int n, int, int) {
        counted += n;
        for (int i = 0; i < n; ++i) out[i] = in[0][i];
    });
}

// The graph over the whole photo, held to `bound` as a goal, rows top first.
Bitmap renderedToGoal(const Image& g, std::size_t bound, RenderStats& st) {
    Bitmap got(W, H, PixelFormat::RGBAf, Encoding::raw);
    EXPECT_TRUE(detail::renderGraph(
        g.node(), IRect{0, 0, W, H},
        [&](int y, int x0, int n, const float* px) { std::copy(px, px + 4 * n, got.row<float>(H - 1 - y) + 4 * x0); },
        &st, nullptr, detail::RowOrder::topFirst, bound, detail::BoundKind::goal));
    return got;
}

// Blurs (narrow enough to be summed directly, so a band gives the very sums
// of the whole) and per-pixel steps, whose region follows the band, beside a
// turn of the whole frame, whose input is the whole frame for any band, fed
// by a step that counts the pixels it computes.
Image graph(const Image& src, std::atomic<long long>& counted) {
    const Rect E = src.extent();
    const Image blurred = filters::gaussianBlur(src.clampedToExtent(), 2.5).cropped(E);
    const Image lit = filters::exposureAdjust(blurred, 0.4);
    const ColorKernel count = counting(counted);
    const Image fed = count.apply(E, {filters::morphologyMaximum(src.clampedToExtent(), 3).cropped(E)});
    const GeneralKernel turn = GeneralKernel::perPixel("turn", 1, [](Point p, const Sampler* in) {
        return in[0].read(W - 1 - int(p.x), H - 1 - int(p.y));
    });
    const Image turned = turn.apply(E, {fed});  // no region function: the whole input
    return filters::additionCompositing(lit, filters::gaussianBlur(turned, 2).cropped(E));
}

// The gradient's maximum over `reach` pixels, lightly blurred: every band
// repeats that reach around it.
Image reaching(int reach) {
    const Image src = gradient();
    return filters::gaussianBlur(filters::morphologyMaximum(src.clampedToExtent(), reach), 2).cropped(src.extent());
}

// `g` rendered whole, and to a goal of the whole render's peak over `share`.
struct WholeAndGoal {
    Bitmap wholePixels, goalPixels;
    RenderStats whole, goal;
    std::size_t bound = 0;
};
WholeAndGoal wholeAndGoal(const Image& g, int share) {
    WholeAndGoal r;
    auto whole = Context().render(g, g.extent(), PixelFormat::RGBAf, Encoding::raw, true, &r.whole);
    EXPECT_TRUE(whole);
    r.wholePixels = whole ? std::move(*whole) : Bitmap(W, H, PixelFormat::RGBAf, Encoding::raw);
    r.bound = r.whole.peakBytes / std::size_t(share);
    r.goalPixels = renderedToGoal(g, r.bound, r.goal);
    return r;
}

double largestDifference(const Bitmap& a, const Bitmap& b) {
    double worst = 0;
    const float *pa = a.row<float>(0), *pb = b.row<float>(0);
    for (std::size_t i = 0; i < a.bytes.size() / 4; ++i) worst = std::max(worst, double(std::abs(pa[i] - pb[i])));
    return worst;
}

}  // namespace

TEST(RenderBound, BandsGiveTheWholeRendersPixelsWithinTheBound) {
    const Image src = gradient();
    std::atomic<long long> counted{0};
    const Image g = graph(src, counted);
    const Context plain;
    RenderStats whole;
    const auto expected = plain.render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &whole);
    ASSERT_TRUE(expected);
    EXPECT_EQ(whole.bands, 1);
    const long long once = counted.exchange(0);
    EXPECT_EQ(once, W * H);

    // Half the whole plan's peak: bands, each within it beside the turned
    // node's input, kept for all of them.
    Context bounded;
    bounded.setMemoryBound(whole.peakBytes / 2);
    RenderStats st;
    const auto tiled = bounded.render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st);
    ASSERT_TRUE(tiled);
    EXPECT_GT(st.bands, 2);
    EXPECT_LE(st.peakBytes, whole.peakBytes / 2);
    EXPECT_EQ(counted.exchange(0), once) << "the whole-frame input is computed once, not per band";
    EXPECT_LT(largestDifference(*tiled, *expected), 1e-5);

    // Bands handed on to a consumer that writes rows in the file's order.
    Bitmap joined(W, H, PixelFormat::RGBAf, Encoding::raw);
    std::atomic<int> bands{0};
    st = {};
    ASSERT_TRUE(bounded.renderBands(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, 16,
                                    [&](int band, const Bitmap& rows) {
                                        ++bands;
                                        std::copy(rows.bytes.begin(), rows.bytes.end(),
                                                  joined.bytes.begin() + std::ptrdiff_t(band) * 16 * joined.rowBytes());
                                    },
                                    &st));
    EXPECT_GT(st.bands, 2);
    EXPECT_EQ(bands.load(), H / 16);
    EXPECT_LT(largestDifference(joined, *expected), 1e-5);
}

TEST(RenderBound, ARenderThatFitsInNoBandFailsAsOutOfMemory) {
    const Image src = gradient();
    std::atomic<long long> counted{0};
    const Image g = graph(src, counted);
    // Less than the turned node's whole input alone.
    Context bounded;
    bounded.setMemoryBound(std::size_t(W) * H * 16 / 2);
    RenderStats st;
    EXPECT_FALSE(bounded.render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st));
    EXPECT_TRUE(st.outOfMemory);
    // A filter whose reach alone passes the bound gains nothing from bands.
    st = {};
    bounded.setMemoryBound(std::size_t(W) * 40 * 16);
    const Image wide = filters::morphologyMaximum(src.clampedToExtent(), 60).cropped(src.extent());
    EXPECT_FALSE(bounded.render(wide, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st));
    EXPECT_TRUE(st.outOfMemory);
}

// The default bound is a goal: a render no band brings under it still
// renders, every row reaching the sink once, and a node too large to keep
// is worked out again by the bands only while that keeps their work within
// twice the whole render's.
TEST(RenderBound, AGoalNoBandMeetsRendersEveryRowOnceWithinTwiceTheWork) {
    const Image src = gradient();
    const Rect E = src.extent();
    const IRect rect{0, 0, W, H};
    std::atomic<long long> counted{0};
    struct Case {
        const char* what;
        Image graph;
        std::size_t bound;
    } cases[] = {
        {"less than the turned node's whole input", graph(src, counted), std::size_t(W) * H * 16 / 2},
        {"a reach that alone passes the bound",
         filters::morphologyMaximum(graph(src, counted).clampedToExtent(), 60).cropped(E), std::size_t(W) * 40 * 16},
    };
    const Context plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderStats whole;
        const auto expected = plain.render(c.graph, E, PixelFormat::RGBAf, Encoding::raw, true, &whole);
        ASSERT_TRUE(expected);
        const long long once = counted.exchange(0);
        for (auto kind : {detail::BoundKind::limit, detail::BoundKind::goal}) {
            Bitmap got(W, H, PixelFormat::RGBAf, Encoding::raw);
            std::vector<std::atomic<int>> delivered(H);
            RenderStats st;
            const bool done = detail::renderGraph(
                c.graph.node(), rect,
                [&](int y, int x0, int n, const float* px) {
                    if (x0 == 0) ++delivered[std::size_t(y)];
                    std::copy(px, px + 4 * n, got.row<float>(H - 1 - y) + 4 * x0);
                },
                &st, nullptr, detail::RowOrder::topFirst, c.bound, kind);
            if (kind == detail::BoundKind::limit) {
                EXPECT_FALSE(done);
                EXPECT_TRUE(st.outOfMemory);
                counted = 0;
                continue;
            }
            ASSERT_TRUE(done);
            EXPECT_FALSE(st.outOfMemory);
            EXPECT_LE(counted.exchange(0), 2 * once);
            EXPECT_LE(double(st.pixelsComputed), 2.0 * double(whole.pixelsComputed)) << st.bands << " bands";
            for (int y = 0; y < H; ++y) ASSERT_EQ(delivered[std::size_t(y)].load(), 1) << "row " << y;
            EXPECT_LT(largestDifference(got, *expected), 1e-5);
        }
    }
}

// Two statistics of one reduced copy of the frame: the copy, far smaller than
// what it reads and the same for every band, is worked out once for both.
TEST(RenderBound, AReducedCopySeveralStatisticsReadIsWorkedOutOnce) {
    const Image src = gradient();
    const Rect E = src.extent();
    std::atomic<long long> counted{0};
    const ColorKernel count = counting(counted);
    const Image small = filters::blockAverage(count.apply(E, {src}), 4);
    const Rect e = small.extent();
    const Image mean = filters::areaAverage(small, e);
    const Image wide = filters::areaAverage(filters::gaussianBlur(small.clampedToExtent(), 3).cropped(e), e);
    const ColorKernel mix("mix", 3, [](const Pixel* const* in, Pixel* out, int n, int, int) {
        for (int i = 0; i < n; ++i) out[i] = in[0][i] + Pixel(in[1][i].r, in[2][i].g, 0, 0);
    });
    const Image g = mix.apply(E, {filters::gaussianBlur(src.clampedToExtent(), 2.5).cropped(E), mean.clampedToExtent(),
                                  wide.clampedToExtent()});
    const Context plain;
    RenderStats whole;
    const auto expected = plain.render(g, E, PixelFormat::RGBAf, Encoding::raw, true, &whole);
    ASSERT_TRUE(expected);
    EXPECT_EQ(counted.exchange(0), W * H);

    Context bounded;
    bounded.setMemoryBound(whole.peakBytes / 2);
    RenderStats st;
    const auto tiled = bounded.render(g, E, PixelFormat::RGBAf, Encoding::raw, true, &st);
    ASSERT_TRUE(tiled);
    EXPECT_GT(st.bands, 2);
    EXPECT_EQ(counted.load(), W * H) << "the reduced copy is made once for both statistics";
    EXPECT_LT(largestDifference(*tiled, *expected), 1e-5);
}

// A reach so wide that only thin bands fit: a goal does not take bands whose
// overlaps would more than double the work; it goes on past the bound with
// the thinnest bands that do not, still holding less than the whole.
TEST(RenderBound, AGoalTakesNoBandsWhoseOverlapsDoubleTheWork) {
    const WholeAndGoal r = wholeAndGoal(reaching(50), 6);
    EXPECT_GT(r.goal.bands, 1);
    EXPECT_LT(r.goal.peakBytes, r.whole.peakBytes);
    EXPECT_LE(double(r.goal.pixelsComputed), 2.0 * double(r.whole.pixelsComputed)) << r.goal.bands << " bands";
    EXPECT_LT(largestDifference(r.goalPixels, r.wholePixels), 1e-5);
}

// A blur so wide that every band reads the whole frame, worked out on a
// coarse grid that moves with the band: the grid is kept over all the bands
// ask of it, so the frame under it is read once, not once for every band.
TEST(RenderBound, AWideBlursFrameIsReadOnceForAllBands) {
    const Image src = gradient();
    const Rect E = src.extent();
    std::atomic<long long> counted{0};
    const ColorKernel count = counting(counted);
    const Image wide = filters::gaussianBlur(count.apply(E, {src}), 400).cropped(E);
    const Image g = filters::additionCompositing(filters::gaussianBlur(src.clampedToExtent(), 2.5).cropped(E), wide);
    const Context plain;
    RenderStats whole;
    const auto expected = plain.render(g, E, PixelFormat::RGBAf, Encoding::raw, true, &whole);
    ASSERT_TRUE(expected);
    const long long once = counted.exchange(0);
    RenderStats st;
    const Bitmap got = renderedToGoal(g, whole.peakBytes / 2, st);
    EXPECT_GT(st.bands, 1);
    EXPECT_EQ(counted.load(), once) << "in " << st.bands << " bands";
    EXPECT_LT(largestDifference(got, *expected), 1e-5);
}

// A band inside the frame repeats its reach above and below, the top band
// only below: bands of the height the top one took go on while they fit,
// within the bound, rather than going past it in taller ones.
TEST(RenderBound, BandsOfATakenHeightGoOnWhileTheyFit) {
    const WholeAndGoal r = wholeAndGoal(reaching(80), 3);
    EXPECT_GT(r.goal.bands, 2);
    EXPECT_LE(r.goal.peakBytes, r.bound) << r.goal.bands << " bands";
    EXPECT_LE(double(r.goal.pixelsComputed), 2.5 * double(r.whole.pixelsComputed)) << r.goal.bands << " bands";
    EXPECT_LT(largestDifference(r.goalPixels, r.wholePixels), 1e-5);
}

// Pixels held between renders count against the default bound of every
// render while they live, the held render's own among them.
TEST(RenderBound, PixelsHeldBetweenRendersCountAgainstTheDefaultBound) {
    const Image src = gradient();
    const Rect E = src.extent();
    const Context context;
    const Rect one{0, 0, 1, 1};
    auto boundOfARender = [&] {
        RenderStats st;
        EXPECT_TRUE(context.render(src, one, PixelFormat::RGBAf, Encoding::raw, true, &st));
        return st.boundBytes;
    };
    EXPECT_EQ(boundOfARender(), Context::kDefaultMemoryBound);
    const std::size_t bytes = std::size_t(W) * H * 8;  // 16-bit half float
    {
        const Image held = context.hold(filters::exposureAdjust(src, 0.5));
        ASSERT_TRUE(held);
        EXPECT_EQ(boundOfARender(), Context::kDefaultMemoryBound - bytes);
        const Image again = context.hold(held);
        EXPECT_EQ(boundOfARender(), Context::kDefaultMemoryBound - 2 * bytes);
        // A bound someone set is theirs.
        Context set;
        set.setMemoryBound(std::size_t(1) << 28);
        RenderStats st;
        EXPECT_TRUE(set.render(src, one, PixelFormat::RGBAf, Encoding::raw, true, &st));
        EXPECT_EQ(st.boundBytes, std::size_t(1) << 28);
        EXPECT_LT(largestDifference(*context.render(again, E, PixelFormat::RGBAf, Encoding::raw, true),
                                    *context.render(filters::exposureAdjust(src, 0.5), E, PixelFormat::RGBAf,
                                                    Encoding::raw, true)),
                  2e-3);
    }
    EXPECT_EQ(boundOfARender(), Context::kDefaultMemoryBound);
}

// Bands of a taken height go on until one lower in the frame reaches farther
// and its plan no longer fits: that band is judged by its own plan and
// halved, not by the plans tried for the bands above it, and the render
// stays within its bound. The frame's reach is `far` in its lowest quarter,
// none above: the bound lets the top bands through at a quarter of the
// frame's height, and the lowest quarter only in bands four times thinner.
TEST(RenderBound, ABandThatNoLongerFitsAtATakenHeightIsHalved) {
    constexpr int w = 320, h = 480, far = 33;
    const Image src = gradient(w, h);
    const Rect E = src.extent();
    const Image lit = filters::exposureAdjust(src.clampedToExtent(), 0.3);
    const GeneralKernel reaching = GeneralKernel::perPixel(
        "reaching", 1, [](Point p, const Sampler* in) { return in[0].read(int(p.x), int(p.y)); });
    const Image g = reaching.apply(E, {lit}, [](int, const Rect& dest) {
        return dest.y < h / 4 ? dest.outsetBy(far) : dest;
    });
    const Context plain;
    RenderStats whole, quarter;
    const auto expected = plain.render(g, E, PixelFormat::RGBAf, Encoding::raw, true, &whole);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(plain.render(g, Rect{0, h - h / 4, w, h / 4}, PixelFormat::RGBAf, Encoding::raw, true, &quarter));

    Context bounded;
    bounded.setMemoryBound(quarter.peakBytes);
    RenderStats st;
    const auto banded = bounded.render(g, E, PixelFormat::RGBAf, Encoding::raw, true, &st);
    ASSERT_TRUE(banded) << "out of memory: " << st.outOfMemory;
    EXPECT_GT(st.bands, 4);
    EXPECT_LE(st.peakBytes, quarter.peakBytes) << st.bands << " bands";
    EXPECT_LT(largestDifference(*banded, *expected), 1e-6);
}

// Nodes whose region is the same for every band are kept for all of them,
// counted together against the bound: two whole-frame inputs, each within
// it but not both, are not both kept. A limit then fails; a goal works the
// one left out again for the bands. Within a bound that holds both, each is
// worked out once.
TEST(RenderBound, NodesKeptForEveryBandTogetherStayWithinTheBound) {
    const Image src = gradient();
    const Rect E = src.extent();
    std::atomic<long long> counted[2] = {0, 0};
    const GeneralKernel turn = GeneralKernel::perPixel("turn", 1, [](Point p, const Sampler* in) {
        return in[0].read(W - 1 - int(p.x), H - 1 - int(p.y));
    });
    Image sum = filters::gaussianBlur(src.clampedToExtent(), 2.5).cropped(E);
    for (int k = 0; k < 2; ++k) {
        const ColorKernel count = counting(counted[k]);
        const Image fed = count.apply(E, {filters::exposureAdjust(src, 0.2 * (k + 1))});
        sum = filters::additionCompositing(sum, filters::gaussianBlur(turn.apply(E, {fed}), 2).cropped(E));
    }
    const Context plain;
    const auto expected = plain.render(sum, E, PixelFormat::RGBAf, Encoding::raw, true);
    ASSERT_TRUE(expected);
    counted[0] = counted[1] = 0;
    const std::size_t frame = std::size_t(W) * H * 16;
    const struct {
        double frames;
        detail::BoundKind kind;
        bool both;  // kept
    } cases[] = {
        {1.5, detail::BoundKind::limit, false},
        {1.5, detail::BoundKind::goal, false},
        {2.6, detail::BoundKind::limit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << (c.kind == detail::BoundKind::goal ? "goal" : "limit") << " of "
                                        << c.frames << " frames");
        const std::size_t bound = std::size_t(c.frames * double(frame));
        RenderStats st;
        Bitmap got(W, H, PixelFormat::RGBAf, Encoding::raw);
        const bool done = detail::renderGraph(
            sum.node(), IRect{0, 0, W, H},
            [&](int y, int x0, int n, const float* px) { std::copy(px, px + 4 * n, got.row<float>(H - 1 - y) + 4 * x0); },
            &st, nullptr, detail::RowOrder::topFirst, bound, c.kind);
        const long long once[2] = {counted[0].exchange(0), counted[1].exchange(0)};
        if (c.kind == detail::BoundKind::limit && !c.both) {
            EXPECT_FALSE(done);
            EXPECT_TRUE(st.outOfMemory);
            continue;
        }
        ASSERT_TRUE(done);
        EXPECT_GT(st.bands, 1);
        EXPECT_EQ(once[0] == W * H && once[1] == W * H, c.both) << once[0] << " and " << once[1] << " pixels";
        if (c.both) EXPECT_LE(st.peakBytes, bound);
        EXPECT_LT(largestDifference(got, *expected), 1e-5);
    }
}

// A kept node's buffer covers what the bands ask of it, beyond its own
// pixels too, and reads as transparent there, as in a render made whole,
// not as whatever the buffer pool's block last held: a blur reads the
// turned node's input past the frame's edges, and the pool holds a block of
// that buffer's size full of other pixels before each render.
TEST(RenderBound, AKeptNodesMarginsAreTransparentWhateverThePoolHeld) {
    constexpr int reach = 6;  // of a blur of radius 2: three radii
    const Image src = gradient();
    const Rect E = src.extent();
    const Image fed = filters::exposureAdjust(src, 0.2);
    const GeneralKernel turn = GeneralKernel::perPixel("turn", 1, [](Point p, const Sampler* in) {
        return in[0].read(W - 1 - int(p.x), H - 1 - int(p.y));
    });
    const Image g = filters::additionCompositing(turn.apply(E, {fed}), filters::gaussianBlur(fed, 2).cropped(E));
    const Context plain;
    RenderStats whole;
    const auto expected = plain.render(g, E, PixelFormat::RGBAf, Encoding::raw, true, &whole);
    ASSERT_TRUE(expected);
    for (int round = 0; round < 2; ++round) {
        {
            const std::size_t floats = std::size_t(W + 2 * reach) * (H + 2 * reach) * 4;
            detail::PooledFloats other = detail::acquireFloats(floats);
            std::fill(other.get(), other.get() + floats, 7.0f);
        }
        RenderStats st;
        const Bitmap got = renderedToGoal(g, whole.peakBytes / 2, st);
        EXPECT_GT(st.bands, 2);
        EXPECT_LT(largestDifference(got, *expected), 1e-5) << "round " << round;
    }
}

// Held pixels past three quarters of the default bound leave every render a
// quarter of it, its floor, not what is left above the holds and never the
// whole bound again.
TEST(RenderBound, HoldsPastThreeQuartersOfTheDefaultBoundLeaveARenderItsFloor) {
    constexpr std::size_t bound = Context::kDefaultMemoryBound;
    const Context context;
    const Image one = gradient().cropped(Rect{0, 0, 1, 1});
    auto boundOfARender = [&] {
        RenderStats st;
        EXPECT_TRUE(context.render(one, one.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st));
        return st.boundBytes;
    };
    // Held as float pixels, 16 bytes each, in rows of 4096.
    auto holding = [&](std::size_t bytes) {
        const double rows = std::ceil(double(bytes) / (4096.0 * 16));
        return context.hold(Image::constantColor({0.5f, 0.25f, 0.125f, 1}).cropped(Rect{0, 0, 4096, rows}),
                            PixelFormat::RGBAf);
    };
    const Image half = holding(bound / 2);
    ASSERT_TRUE(half);
    const std::size_t halfBytes = std::size_t(half.extent().width * half.extent().height) * 16;
    EXPECT_EQ(boundOfARender(), bound - halfBytes);
    {
        const Image more = holding(bound * 3 / 10);
        ASSERT_TRUE(more);
        ASSERT_GT(halfBytes + std::size_t(more.extent().width * more.extent().height) * 16, bound - bound / 4);
        EXPECT_EQ(boundOfARender(), bound / 4);
    }
    EXPECT_EQ(boundOfARender(), bound - halfBytes);
}

// A watched render tells how far it is as its steps finish, whole or in
// bands, rising to the whole; stopped, it fails between steps, saying so,
// and a stopped file render throws and writes nothing.
TEST(RenderBound, AWatchedRenderTellsHowFarItIsAndStops) {
    const Image src = gradient();
    std::atomic<long long> counted{0};
    const Image g = graph(src, counted);
    RenderStats whole;
    ASSERT_TRUE(Context().render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &whole));
    Context plain, bounded;
    bounded.setMemoryBound(whole.peakBytes / 2);
    for (const Context* context : {&plain, &bounded}) {
        std::vector<double> told;
        RenderWatch watch;
        watch.progress = [&](double done) { told.push_back(done); };
        RenderStats st;
        st.watch = &watch;
        ASSERT_TRUE(context->render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st));
        ASSERT_GE(told.size(), 2u) << st.bands << " bands";
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << st.bands << " bands";
        EXPECT_GT(told.front(), 0);
        EXPECT_NEAR(told.back(), 1, 1e-9);
        EXPECT_FALSE(st.cancelled);
    }
    // Stopped before it starts (as a stop pressed while the chain was built):
    // nothing is computed past the first step's check.
    RenderWatch stopped;
    stopped.cancel = std::make_shared<qf::CancelFlag>();
    stopped.cancel->cancel();
    RenderStats st;
    st.watch = &stopped;
    counted = 0;
    EXPECT_FALSE(Context().render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st));
    EXPECT_TRUE(st.cancelled);
    EXPECT_FALSE(st.outOfMemory);
    EXPECT_EQ(counted.load(), 0);
    // Stopped half way, by its own progress.
    RenderWatch halfway;
    halfway.cancel = std::make_shared<qf::CancelFlag>();
    halfway.progress = [&](double done) {
        if (done > 0.3) halfway.cancel->cancel();
    };
    st = {};
    st.watch = &halfway;
    EXPECT_FALSE(bounded.render(g, src.extent(), PixelFormat::RGBAf, Encoding::raw, true, &st));
    EXPECT_TRUE(st.cancelled);
}
