#include "imaging/filters/Sharpen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "imaging/ColorTransfer.h"
#include "imaging/Parallel.h"
#include "imaging/filters/Blur.h"
#include "imaging/filters/GaussianKernels.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/FastCurves.h"
#include "imaging/graph/Pointwise.h"
#include "imaging/graph/Sample.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

float perceptual(float linear) { return srgb::encode(std::clamp(linear, 0.0f, 1.0f)); }

class SobelNode final : public Node {
public:
    SobelNode(const NodePtr& in, float intensity) : Node(in->extent, {in}), k_(intensity / 8.0f) {}
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "edges"; }
    IRect inputRoi(int, const IRect& out) const override { return out.outset(1, 1); }
    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        const ConstView& v = in[0];
        parallelFor(area.y0(), area.y1(), std::max(1, 8192 / std::max(1, area.w)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const float *dn = v.at(area.x0(), y - 1), *md = v.at(area.x0(), y), *up = v.at(area.x0(), y + 1);
                float* o = out.at(area.x0(), y);
                for (int x = 0; x < area.w; ++x) {
                    auto P = [&](const float* r, int dx) { return load4(r + 4 * (x + dx)); };
                    f4 gx = (P(dn, 1) + 2 * P(md, 1) + P(up, 1)) - (P(dn, -1) + 2 * P(md, -1) + P(up, -1));
                    f4 gy = (P(up, -1) + 2 * P(up, 0) + P(up, 1)) - (P(dn, -1) + 2 * P(dn, 0) + P(dn, 1));
                    f4 m = gx * gx + gy * gy;
                    f4 r;
                    for (int c = 0; c < 3; ++c) r[c] = std::sqrt(m[c]) * k_;
                    r[3] = 1;
                    store4(o + 4 * x, r);
                }
            }
        });
    }

private:
    float k_;
};

// Stretches of a row the noise smoothing works at once.
constexpr int kStretch = 256;

// The state a sampler that reads its input by rows keeps for one row
// segment of the task under way (rows of one segment come in ascending
// order): found by the segment's start and length, or made empty (`fresh`,
// for the caller to size); a new task drops what an earlier one kept.
template <class State>
struct SegmentOf {
    State& state;
    typename State::Segment& segment;
    bool fresh;
};
template <class State>
SegmentOf<State> segmentOf(SampleCache& cache, int x0, int n) {
    auto* st = dynamic_cast<State*>(cache.state.get());
    if (!st || st->task != cache.task) {
        if (!st) cache.state = std::make_unique<State>(), st = static_cast<State*>(cache.state.get());
        st->task = cache.task;
        st->segments.clear();
    }
    for (auto& s : st->segments)
        if (s.x0 == x0 && s.n == n) return {*st, s, false};
    auto& s = st->segments.emplace_back();
    s.x0 = x0, s.n = n;
    return {*st, s, true};
}

// The noise smoothing's weighted sums over one stretch of n ≤ kStretch
// pixels of a row: lrows and prows are the perceptual luminances and the
// pixels of the five rows of taps (the pixels from two before the stretch),
// lp the luminances of the stretch itself. The rows are taken apart into
// planes of each channel once, then a vector of pixels at a time (eight, or
// sixteen where the processor has the registers) goes through all 25 taps
// with its sums held in registers (not loaded and stored again for every
// tap). Each pixel still adds its taps in the same order, with the same
// arithmetic (no fused multiply-adds), so the sums are those of a
// pixel-by-pixel loop whatever the width; a neighbour a full step or more
// apart weighs 0 and changes neither.
typedef float f8 __attribute__((vector_size(32)));
typedef float f16 __attribute__((vector_size(64)));
typedef unsigned u8 __attribute__((vector_size(32)));
typedef unsigned u16 __attribute__((vector_size(64)));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename V>
__attribute__((always_inline, optimize("fp-contract=off"))) inline void smoothStretchIn(
    const float* const* lrows, const float* const* prows, const float* lp, const float* spatial, float inv, int n,
    float (*__restrict acc)[kStretch], float* __restrict wsum, bool opaque) {
    constexpr int L = sizeof(V) / sizeof(float);
    // Where every tap is opaque the alpha sums are the weights' own sums,
    // added in the same order: they are taken from those.
    const int planes = opaque ? 3 : 4;
    alignas(64) float plane[5][4][kStretch + 4];
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < n + 4; ++i)
            for (int c = 0; c < 4; ++c) plane[r][c][i] = prows[r][4 * i + c];
    const auto load = [](const float* p) __attribute__((always_inline)) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    using U = std::conditional_t<L == 16, u16, u8>;
    const V zero{}, one = zero + 1.0f;
    const U magnitude = U{} + 0x7fffffffu;
    // L pixels through every tap, with `P` planes summed (three where the
    // alpha sums are the weights' own), the sums in registers.
    const auto lanes = [&](auto planeCount) __attribute__((always_inline)) {
        constexpr int P = decltype(planeCount)::value;
        int i = 0;
        for (; i + L <= n; i += L) {
            V a0 = zero, a1 = zero, a2 = zero, a3 = zero, ws = zero;
            const V lc = load(lp + i);
            for (int dy = 0; dy < 5; ++dy) {
                const float* l = lrows[dy] + i;
                const float *p0 = plane[dy][0] + 2 + i, *p1 = plane[dy][1] + 2 + i, *p2 = plane[dy][2] + 2 + i,
                            *p3 = plane[dy][3] + 2 + i;
                for (int dx = -2; dx <= 2; ++dx) {
                    const float sp = spatial[dy * 5 + dx + 2];
                    // |ln − lp|: the sign bit cleared, as std::fabs does.
                    const V ad = (V)((U)(load(l + dx) - lc) & magnitude);
                    const V t = one - ad * inv;
                    const V w = sp * (t < zero ? zero : t);  // std::max(t, 0)
                    a0 += w * load(p0 + dx);
                    a1 += w * load(p1 + dx);
                    a2 += w * load(p2 + dx);
                    if constexpr (P == 4) a3 += w * load(p3 + dx);
                    ws += w;
                }
            }
            std::memcpy(acc[0] + i, &a0, sizeof(V));
            std::memcpy(acc[1] + i, &a1, sizeof(V));
            std::memcpy(acc[2] + i, &a2, sizeof(V));
            if constexpr (P == 4) std::memcpy(acc[3] + i, &a3, sizeof(V));
            std::memcpy(wsum + i, &ws, sizeof(V));
        }
        return i;
    };
    int i = opaque ? lanes(std::integral_constant<int, 3>{}) : lanes(std::integral_constant<int, 4>{});
    for (; i < n; ++i) {
        float a[4] = {}, ws = 0;
        for (int dy = 0; dy < 5; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const float w = spatial[dy * 5 + dx + 2] * std::max(1 - std::fabs(lrows[dy][dx + i] - lp[i]) * inv, 0.0f);
                for (int c = 0; c < planes; ++c) a[c] += w * plane[dy][c][2 + dx + i];
                ws += w;
            }
        for (int c = 0; c < planes; ++c) acc[c][i] = a[c];
        wsum[i] = ws;
    }
    if (opaque)
        for (int k = 0; k < n; ++k) acc[3][k] = wsum[k];
}

__attribute__((target_clones("avx2", "default"), optimize("fp-contract=off"))) void smoothStretchEights(
    const float* const* lrows, const float* const* prows, const float* lp, const float* spatial, float inv, int n,
    float (*__restrict acc)[kStretch], float* __restrict wsum, bool opaque) {
    smoothStretchIn<f8>(lrows, prows, lp, spatial, inv, n, acc, wsum, opaque);
}

__attribute__((target("avx512f"), optimize("fp-contract=off"))) void smoothStretchSixteens(
    const float* const* lrows, const float* const* prows, const float* lp, const float* spatial, float inv, int n,
    float (*__restrict acc)[kStretch], float* __restrict wsum, bool opaque) {
    smoothStretchIn<f16>(lrows, prows, lp, spatial, inv, n, acc, wsum, opaque);
}
#pragma GCC diagnostic pop

void smoothStretch(const float* const* lrows, const float* const* prows, const float* lp, const float* spatial,
                   float inv, int n, float (*__restrict acc)[kStretch], float* __restrict wsum, bool opaque) {
    static const bool wide = __builtin_cpu_supports("avx512f");
    if (wide) smoothStretchSixteens(lrows, prows, lp, spatial, inv, n, acc, wsum, opaque);
    else smoothStretchEights(lrows, prows, lp, spatial, inv, n, acc, wsum, opaque);
}

// The noise smoothing's weights by distance over its 5 × 5 taps.
void spatialWeights(float (&spatial)[25]) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            spatial[(dy + 2) * 5 + dx + 2] = std::exp(-(dx * dx + dy * dy) / (2 * 1.5f * 1.5f));
}

class NoiseSmoothNode final : public Node {
public:
    NoiseSmoothNode(const NodePtr& in, float noise) : Node(in->extent, {in}), noise_(noise) {
        spatialWeights(spatial_);
    }
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "noiseReduction"; }
    IRect inputRoi(int, const IRect& out) const override { return out.outset(2, 2); }
    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        const ConstView& v = in[0];
        // Perceptual luminance of every input pixel, once.
        const IRect lr = area.outset(2, 2);
        std::vector<float> lum(static_cast<std::size_t>(lr.area()));
        parallelFor(lr.y0(), lr.y1(), std::max(1, 16384 / lr.w), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const float* p = v.at(lr.x0(), y);
                float* l = lum.data() + static_cast<std::size_t>(y - lr.y0()) * lr.w;
                for (int x = 0; x < lr.w; ++x) l[x] = perceptual(luma(load4(p + 4 * x)));
            }
        });
        const float inv = 1.0f / (2 * noise_);
        // A stretch of a row at a time, then each pixel's sums over its weights.
        parallelFor(area.y0(), area.y1(), std::max(1, 2048 / std::max(1, area.w)), [&](int y0, int y1) {
            alignas(32) float wsum[kStretch], acc[4][kStretch];
            for (int y = y0; y < y1; ++y) {
                const float* lc = lum.data() + static_cast<std::size_t>(y - lr.y0()) * lr.w + (area.x0() - lr.x0());
                for (int s0 = 0; s0 < area.w; s0 += kStretch) {
                    const int n = std::min(kStretch, area.w - s0);
                    const float* lrows[5];
                    const float* prows[5];
                    for (int dy = -2; dy <= 2; ++dy) {
                        lrows[dy + 2] = lum.data() + static_cast<std::size_t>(y + dy - lr.y0()) * lr.w +
                                        (area.x0() + s0 - lr.x0());
                        prows[dy + 2] = v.row(y + dy) + 4 * static_cast<std::ptrdiff_t>(area.x0() + s0 - 2 - v.rect.x);
                    }
                    smoothStretch(lrows, prows, lc + s0, spatial_, inv, n, acc, wsum, false);
                    float* o = out.at(area.x0() + s0, y);
                    for (int i = 0; i < n; ++i)
                        store4(o + 4 * i, f4{acc[0][i], acc[1][i], acc[2][i], acc[3][i]} / wsum[i]);
                }
            }
        });
    }

private:
    float noise_;
    float spatial_[25];
};

// The noise smoothing read a row at a time, as a sampler: its input (a
// clamped image: edges repeated) is computed as it is read instead of held,
// and so is its own result for the one filter that reads it by rows. The
// five rows of taps each output row needs are kept, with their perceptual
// luminances, for the rows after it in the task (a ring of five rows per
// row segment). The sums are the region node's, tap for tap.
class NoiseSmoothRowsNode final : public Node {
public:
    NoiseSmoothRowsNode(const NodePtr& clamped, Rect extent, float noise) : Node(extent, {clamped}), noise_(noise) {
        spatialWeights(spatial_);
    }
    NodeKind kind() const override { return NodeKind::Sampler; }
    const char* name() const override { return "noiseReduction"; }
    IRect inputRoi(int, const IRect& out) const override { return out.outset(2, 2); }
    bool streamsInput() const override { return true; }

    void computeSampledFromRows(const RowSource& in, float* out, int x0, int y, int n,
                                SampleCache& cache) const override {
        constexpr int R = 5;
        const int w = n + 4;
        const SegmentOf<State> found = segmentOf<State>(cache, x0, n);
        State* st = &found.state;
        State::Segment* seg = &found.segment;
        if (found.fresh) {
            seg->pixels.resize(static_cast<std::size_t>(R) * w * 4);
            seg->lum.resize(static_cast<std::size_t>(R) * w);
            seg->tag.fill(std::numeric_limits<int>::min());
        }
        st->scratch.resize(static_cast<std::size_t>(w) * 4);
        auto slot = [](int r) { return ((r % R) + R) % R; };
        for (int r = y - 2; r <= y + 2; ++r) {
            const int s = slot(r);
            if (seg->tag[s] == r) continue;
            const float* p = in.row(r, x0 - 2, w, st->scratch.data());
            float* keep = seg->pixels.data() + static_cast<std::size_t>(s) * w * 4;
            std::memcpy(keep, p, sizeof(float) * 4 * static_cast<std::size_t>(w));
            bool opaqueRow = true;
            for (int x = 0; x < w; ++x) opaqueRow &= keep[4 * x + 3] == 1.0f;
            seg->opaque[s] = opaqueRow;
            // Four luminances encoded at once (the same values as one by one).
            float* l = seg->lum.data() + static_cast<std::size_t>(s) * w;
            const srgb::Curves& cv = srgb::curves();
            const f4 zero{0, 0, 0, 0}, one{1, 1, 1, 1};
            int x = 0;
            for (; x + 4 <= w; x += 4) {
                f4 ls;
                for (int k = 0; k < 4; ++k) ls[k] = luma(load4(keep + 4 * (x + k)));
                const f4 e = cv.encode4(vclamp(ls, zero, one));
                for (int k = 0; k < 4; ++k) l[x + k] = e[k];
            }
            for (; x < w; ++x) l[x] = perceptual(luma(load4(keep + 4 * x)));
            seg->tag[s] = r;
        }
        const float inv = 1.0f / (2 * noise_);
        bool opaque = true;
        for (int dy = -2; dy <= 2; ++dy) opaque &= seg->opaque[slot(y + dy)];
        alignas(32) float wsum[kStretch], acc[4][kStretch];
        const float* lc = seg->lum.data() + static_cast<std::size_t>(slot(y)) * w + 2;
        for (int s0 = 0; s0 < n; s0 += kStretch) {
            const int len = std::min(kStretch, n - s0);
            const float* lrows[5];
            const float* prows[5];
            for (int dy = -2; dy <= 2; ++dy) {
                const int s = slot(y + dy);
                lrows[dy + 2] = seg->lum.data() + static_cast<std::size_t>(s) * w + 2 + s0;
                prows[dy + 2] = seg->pixels.data() + static_cast<std::size_t>(s) * w * 4 + 4 * s0;
            }
            smoothStretch(lrows, prows, lc + s0, spatial_, inv, len, acc, wsum, opaque);
            float* o = out + 4 * s0;
            for (int i = 0; i < len; ++i) store4(o + 4 * i, f4{acc[0][i], acc[1][i], acc[2][i], acc[3][i]} / wsum[i]);
        }
    }

private:
    struct State final : SamplerState {
        struct Segment {
            int x0 = 0, n = 0;
            std::vector<float> pixels;  // five rows of n + 4 pixels; row r in slot r mod 5
            std::vector<float> lum;     // their perceptual luminances
            std::array<int, 5> tag{};   // the row each slot holds
            std::array<bool, 5> opaque{};  // whether its pixels are all opaque
        };
        std::uint64_t task = 0;
        std::vector<Segment> segments;
        std::vector<float> scratch;
    };

    float noise_;
    float spatial_[25];
};

// The luminances (luma) of `count` pixels, written as the loop the
// compiler vectorises: the same sums, in the same order, as luma of each.
__attribute__((target_clones("avx2", "default"))) void lumaRow(const float* __restrict p, float* __restrict l,
                                                               int count) {
    for (int x = 0; x < count; ++x) l[x] = 0.2126f * p[4 * x] + 0.7152f * p[4 * x + 1] + 0.0722f * p[4 * x + 2];
}

// Radii (sigma in pixels) the direct luminance node serves: up to 49 taps a
// direction on one plane still cost less than a recursive blur of four.
constexpr double kLuminanceNodeUpTo = 8.0;

// Luminance sharpening with a small blur, in one node fused into the
// per-pixel chain that reads it: the luminance of a blur is the blur of the
// luminance, so only one plane is blurred (a quarter of the work of blurring
// the colours) and neither a blurred nor a sharpened image is buffered.
// With a noise level (noiseReduction's sharpening) the detail is faded in
// only where it exceeds that level on the sRGB-encoded scale. As `blurred`,
// the node gives the blurred luminance itself as an opaque grey. Its
// input (a clamped image: edges repeated) is read a row at a time, so the
// renderer computes it as it goes instead of holding it: each row's
// horizontally blurred luminance is kept for the rows after it in the task
// (a ring of 2m + 1 rows per row segment), its colours until it is
// sharpened (a ring of m + 1).
class SharpenLuminanceNode final : public Node {
public:
    SharpenLuminanceNode(const NodePtr& clamped, Rect extent, float sharpness, double sigma, float noise = 0,
                         bool blurred = false)
        : Node(extent, {clamped}), k_(sharpness), noise_(noise), blurred_(blurred), m_(gaussianMargin(sigma)),
          w_(gaussianWeights(sigma, m_)) {}
    NodeKind kind() const override { return NodeKind::Sampler; }
    const char* name() const override { return blurred_ ? "blurredLuminance" : "sharpenLuminance"; }
    IRect inputRoi(int, const IRect& out) const override { return out.outset(m_, m_); }
    bool streamsInput() const override { return true; }

    void computeSampledFromRows(const RowSource& in, float* out, int x0, int y, int n,
                                SampleCache& cache) const override {
        const int m = m_, R = 2 * m + 1, C = m + 1;
        const SegmentOf<State> found = segmentOf<State>(cache, x0, n);
        State* st = &found.state;
        State::Segment* seg = &found.segment;
        if (found.fresh) {
            seg->rows.resize(static_cast<std::size_t>(R) * n);
            seg->tag.assign(R, std::numeric_limits<int>::min());
            seg->colours.resize(static_cast<std::size_t>(C) * n * 4);
            seg->colourTag.assign(C, std::numeric_limits<int>::min());
        }
        st->lum.resize(static_cast<std::size_t>(n) + 2 * m);
        st->scratch.resize((static_cast<std::size_t>(n) + 2 * m) * 4);
        st->blurred.resize(n);
        st->taps.resize(R);
        auto slot = [](int r, int size) { return ((r % size) + size) % size; };
        auto colourRow = [&](int r) { return seg->colours.data() + static_cast<std::size_t>(slot(r, C)) * n * 4; };
        auto keepColours = [&](int r, const float* p) {
            std::memcpy(colourRow(r), p + 4 * m, sizeof(float) * 4 * static_cast<std::size_t>(n));
            seg->colourTag[slot(r, C)] = r;
        };
        // Horizontal luminance blur of the rows the vertical taps need.
        for (int r = y - m; r <= y + m; ++r) {
            const int s = slot(r, R);
            if (seg->tag[s] == r) continue;
            const float* p = in.row(r, x0 - m, n + 2 * m, st->scratch.data());
            if (!blurred_) keepColours(r, p);
            float* l = st->lum.data();
            lumaRow(p, l, n + 2 * m);
            for (int k = 0; k <= 2 * m; ++k) st->taps[k] = l + k;
            gaussianTaps(st->taps.data(), m, w_.data(), seg->rows.data() + static_cast<std::size_t>(s) * n, n);
            seg->tag[s] = r;
        }
        for (int k = 0; k <= 2 * m; ++k) st->taps[k] = seg->rows.data() + static_cast<std::size_t>(slot(y - m + k, R)) * n;
        gaussianTaps(st->taps.data(), m, w_.data(), st->blurred.data(), n);
        if (blurred_) {
            for (int x = 0; x < n; ++x) {
                const float b = st->blurred[x];
                store4(out + 4 * x, f4{b, b, b, 1});
            }
            return;
        }
        // Row y's colours were read with it (at most m rows ago).
        if (seg->colourTag[slot(y, C)] != y) keepColours(y, in.row(y, x0 - m, n + 2 * m, st->scratch.data()));
        const float* c = colourRow(y);
        const float* b = st->blurred.data();
        if (noise_ > 0) {
            // The two luminances of four pixels encoded at once (the same
            // values as one by one).
            const srgb::Curves& cv = srgb::curves();
            const f4 zero{0, 0, 0, 0}, one{1, 1, 1, 1};
            int x = 0;
            // The gate's smoothstep on four at once, as smoothstep does it
            // on each (its edges are apart: noise_ > 0).
            const float e0 = 0.5f * noise_, span = noise_ - e0;
            for (; x + 4 <= n; x += 4) {
                f4 px[4], lb;
                for (int k = 0; k < 4; ++k) px[k] = load4(c + 4 * (x + k)), lb[k] = b[x + k];
                const f4 ls = 0.2126f * f4{px[0][0], px[1][0], px[2][0], px[3][0]} +
                              0.7152f * f4{px[0][1], px[1][1], px[2][1], px[3][1]} +
                              0.0722f * f4{px[0][2], px[1][2], px[2][2], px[3][2]};
                const f4 es = cv.encode4(vclamp(ls, zero, one)), eb = cv.encode4(vclamp(lb, zero, one));
                const f4 diff = es - eb, gap = diff < zero ? -diff : diff;
                f4 t = (gap - e0) / span;
                t = t > zero ? (t < one ? t : one) : zero;
                const f4 d = k_ * (t * t * (3 - 2 * t)) * (ls - lb);
                for (int k = 0; k < 4; ++k) store4(out + 4 * (x + k), px[k] + f4{d[k], d[k], d[k], 0});
            }
            for (; x < n; ++x) {
                f4 px = load4(c + 4 * x);
                float ls = luma(px), lb = b[x];
                float gate = smoothstep(0.5f * noise_, noise_, std::fabs(perceptual(ls) - perceptual(lb)));
                float d = k_ * gate * (ls - lb);
                store4(out + 4 * x, px + f4{d, d, d, 0});
            }
            return;
        }
        for (int x = 0; x < n; ++x) {
            f4 px = load4(c + 4 * x);
            float d = k_ * (luma(px) - b[x]);
            store4(out + 4 * x, px + f4{d, d, d, 0});
        }
    }

private:
    struct State final : SamplerState {
        struct Segment {
            int x0 = 0, n = 0;
            std::vector<float> rows;     // R rows of n floats; row r in slot r mod R
            std::vector<int> tag;        // the row each slot holds
            std::vector<float> colours;  // C rows of n pixels; row r in slot r mod C
            std::vector<int> colourTag;
        };
        std::uint64_t task = 0;
        std::vector<Segment> segments;
        std::vector<float> lum, blurred, scratch;
        std::vector<const float*> taps;
    };

    float k_, noise_;
    bool blurred_;
    int m_;
    std::vector<float> w_;
};

}  // namespace

Image unsharpMask(const Image& input, double radius, double intensity) {
    if (!input || !std::isfinite(radius) || !std::isfinite(intensity) || radius < 0) return {};
    if (radius == 0 || intensity == 0) return input;
    float k = static_cast<float>(intensity);
    Image blurred = gaussianBlurKeepingEdges(input, radius);
    // One multiply-add a channel: computed again by each reader (a second
    // detail step blurs it too) rather than kept at full size.
    return Image(makePointwise("unsharpMask", input.extent(), {input.node(), blurred.node()},
                               perPixel2([k](f4 s, f4 b) { return s + (s - b) * k; }), true));
}

Image sharpenLuminance(const Image& input, double sharpness, double radius) {
    if (!input || !std::isfinite(radius) || !std::isfinite(sharpness) || radius < 0) return {};
    if (radius == 0 || sharpness == 0) return input;
    float k = static_cast<float>(sharpness);
    // The luminance-only node up to a few pixels of radius (full-size
    // exports of large photos): one plane blurred with exact weights and no
    // frame-sized buffer, instead of blurring all four channels of the whole
    // frame and keeping the result.
    if (radius < kLuminanceNodeUpTo && !input.extent().isInfinite() && !input.extent().isEmpty())
        return Image(std::make_shared<SharpenLuminanceNode>(input.clampedToExtent().node(), input.extent(), k, radius));
    // The luminance of a blur is the blur of the luminance: blur the image.
    Image blurred = gaussianBlurKeepingEdges(input, radius);
    return Image(makePointwise("sharpenLuminance", input.extent(), {input.node(), blurred.node()},
                               perPixel2([k](f4 s, f4 b) {
                                   float d = k * (luma(s) - luma(b));
                                   return s + f4{d, d, d, 0};
                               })));
}

Image blurredLuminance(const Image& input, double radius) {
    if (!input || !std::isfinite(radius) || radius < 0) return {};
    const Rect e = input.extent();
    if (radius < kLuminanceNodeUpTo && !e.isInfinite() && !e.isEmpty())
        return Image(
            std::make_shared<SharpenLuminanceNode>(input.clampedToExtent().node(), e, 0.0f, radius, 0.0f, true));
    Image blurred = radius == 0 ? input : gaussianBlurKeepingEdges(input, radius);
    return Image(makePointwise("blurredLuminance", e, {blurred.node()}, perPixel1([](f4 b) {
                                   float l = luma(b);
                                   return f4{l, l, l, 1};
                               })));
}

Image edges(const Image& input, double intensity) {
    if (!input || !std::isfinite(intensity)) return {};
    return Image(std::make_shared<SobelNode>(input.node(), static_cast<float>(intensity)));
}

Image noiseReduction(const Image& input, double noiseLevel, double sharpness) {
    if (!input || !std::isfinite(noiseLevel) || !std::isfinite(sharpness) || noiseLevel < 0) return {};
    Image smooth = input;
    if (noiseLevel > 0) {
        const Rect e = input.extent();
        if (!e.isInfinite() && !e.isEmpty())
            smooth = Image(std::make_shared<NoiseSmoothRowsNode>(input.clampedToExtent().node(), e,
                                                                 static_cast<float>(noiseLevel)));
        else
            smooth = Image(std::make_shared<NoiseSmoothNode>(input.node(), static_cast<float>(noiseLevel))).cropped(e);
    }
    if (sharpness == 0) return smooth;
    float k = static_cast<float>(sharpness), n = static_cast<float>(noiseLevel);
    // The detail against a one-pixel blur is luminance only: one plane
    // blurred as it is read, no blurred copy of the colours held.
    if (n > 0 && !input.extent().isInfinite() && !input.extent().isEmpty())
        return Image(
            std::make_shared<SharpenLuminanceNode>(smooth.clampedToExtent().node(), input.extent(), k, 1.0, n));
    Image blurred = gaussianBlurKeepingEdges(smooth, 1.0);
    return Image(makePointwise("noiseSharpen", input.extent(), {smooth.node(), blurred.node()},
                               perPixel2([k, n](f4 s, f4 b) {
                                   float ls = luma(s), lb = luma(b);
                                   float gate = smoothstep(0.5f * n, n, std::fabs(perceptual(ls) - perceptual(lb)));
                                   float d = k * gate * (ls - lb);
                                   return s + f4{d, d, d, 0};
                               })));
}

}  // namespace qf::imaging::filters
