#include "imaging/filters/Morphology.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/Parallel.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Node.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

constexpr int kTileWidth = 128;  // pixels
constexpr int kTileHeight = 128;

// h[j] = max/min(h[j], a[j], b[j]) and o[j] = max/min(o[j], h[j]), in
// AVX2 where the processor has it.
__attribute__((target_clones("avx2", "default"))) void widenMax(float* __restrict h, const float* __restrict a,
                                                                const float* __restrict b, int nf) {
    for (int j = 0; j < nf; ++j) {
        float m = a[j] > b[j] ? a[j] : b[j];
        h[j] = h[j] > m ? h[j] : m;
    }
}
__attribute__((target_clones("avx2", "default"))) void widenMin(float* __restrict h, const float* __restrict a,
                                                                const float* __restrict b, int nf) {
    for (int j = 0; j < nf; ++j) {
        float m = a[j] < b[j] ? a[j] : b[j];
        h[j] = h[j] < m ? h[j] : m;
    }
}
__attribute__((target_clones("avx2", "default"))) void mergeMax(float* __restrict o, const float* __restrict h, int nf) {
    for (int j = 0; j < nf; ++j) o[j] = o[j] > h[j] ? o[j] : h[j];
}
__attribute__((target_clones("avx2", "default"))) void mergeMin(float* __restrict o, const float* __restrict h, int nf) {
    for (int j = 0; j < nf; ++j) o[j] = o[j] < h[j] ? o[j] : h[j];
}
template <bool Max>
void widen(float* h, const float* a, const float* b, int nf) {
    if constexpr (Max) widenMax(h, a, b, nf);
    else widenMin(h, a, b, nf);
}
template <bool Max>
void merge(float* o, const float* h, int nf) {
    if constexpr (Max) mergeMax(o, h, nf);
    else mergeMin(o, h, nf);
}

template <bool Max>
class MorphologyNode final : public Node {
public:
    MorphologyNode(const NodePtr& in, double radius)
        : Node(in->extent.isInfinite() ? in->extent : in->extent.outsetBy(std::floor(radius)), {in}),
          R_(static_cast<int>(std::floor(radius))) {
        // Chord half-widths, for row offsets 0…R.
        for (int d = 0; d <= R_; ++d)
            halfWidth_.push_back(static_cast<int>(std::floor(std::sqrt(std::max(0.0, radius * radius - double(d) * d)) + 1e-9)));
    }
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return Max ? "morphologyMaximum" : "morphologyMinimum"; }
    IRect inputRoi(int, const IRect& out) const override { return out.outset(R_, R_); }

    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        const int tilesX = (area.w + kTileWidth - 1) / kTileWidth, tilesY = (area.h + kTileHeight - 1) / kTileHeight;
        parallelFor(0, tilesX * tilesY, 1, [&](int t0, int t1) {
            std::vector<float> hbuf(static_cast<std::size_t>(kTileHeight + 2 * R_) * kTileWidth * 4);
            for (int t = t0; t < t1; ++t) {
                int tx = area.x0() + (t % tilesX) * kTileWidth, ty = area.y0() + (t / tilesX) * kTileHeight;
                int tw = std::min(kTileWidth, area.x1() - tx), th = std::min(kTileHeight, area.y1() - ty);
                tile(in[0], out, tx, ty, tw, th, hbuf.data());
            }
        });
    }

private:
    void tile(const ConstView& in, const MutView& out, int tx, int ty, int tw, int th, float* h) const {
        const int nf = tw * 4, rows = th + 2 * R_;
        const std::ptrdiff_t hs = kTileWidth * 4;
        auto H = [&](int y) { return h + (y - (ty - R_)) * hs; };  // input row y
        const float init = Max ? -INFINITY : INFINITY;
        for (int y = ty; y < ty + th; ++y) std::fill(out.at(tx, y), out.at(tx, y) + nf, init);
        int d = R_;  // chords are visited from the widest (d = 0) down; widths grow as d shrinks
        for (int w = 0; w <= halfWidth_[0]; ++w) {
            for (int r = 0; r < rows; ++r) {
                int y = ty - R_ + r;
                if (w == 0) std::copy(in.at(tx, y), in.at(tx, y) + nf, H(y));
                else widen<Max>(H(y), in.at(tx - w, y), in.at(tx + w, y), nf);
            }
            // Every row offset whose chord has this half-width.
            while (d >= 0 && halfWidth_[d] == w) {
                for (int y = ty; y < ty + th; ++y) {
                    merge<Max>(out.at(tx, y), H(y + d), nf);
                    if (d > 0) merge<Max>(out.at(tx, y), H(y - d), nf);
                }
                --d;
            }
        }
    }

    int R_;
    std::vector<int> halfWidth_;
};

Image morphology(const Image& input, double radius, bool max) {
    if (!input || !std::isfinite(radius) || radius < 0) return {};
    if (radius < 1 || input.extent().isEmpty()) return input;
    if (max) return Image(std::make_shared<MorphologyNode<true>>(input.node(), radius));
    return Image(std::make_shared<MorphologyNode<false>>(input.node(), radius));
}

std::vector<int> chordHalfWidths(double radius) {
    const int R = static_cast<int>(std::floor(radius));
    std::vector<int> half;
    for (int d = 0; d <= R; ++d)
        half.push_back(static_cast<int>(std::floor(std::sqrt(std::max(0.0, radius * radius - double(d) * d)) + 1e-9)));
    return half;
}

// One tile of a plane: the chord scheme of MorphologyNode::tile on one channel.
template <bool Max>
void planeTile(const float* in, std::ptrdiff_t is, float* out, std::ptrdiff_t os, int tx, int ty, int tw, int th,
               const std::vector<int>& half, float* h) {
    const int R = static_cast<int>(half.size()) - 1, rows = th + 2 * R;
    // Input row y (out's coordinates, ty − R ≤ y < ty + th + R) from column x.
    const auto I = [&](int x, int y) { return in + static_cast<std::ptrdiff_t>(y + R) * is + (x + R); };
    const auto H = [&](int y) { return h + static_cast<std::ptrdiff_t>(y - (ty - R)) * tw; };
    const float init = Max ? -INFINITY : INFINITY;
    for (int y = ty; y < ty + th; ++y) std::fill(out + y * os + tx, out + y * os + tx + tw, init);
    int d = R;
    for (int w = 0; w <= half[0]; ++w) {
        for (int r = 0; r < rows; ++r) {
            const int y = ty - R + r;
            if (w == 0) std::copy(I(tx, y), I(tx, y) + tw, H(y));
            else widen<Max>(H(y), I(tx - w, y), I(tx + w, y), tw);
        }
        while (d >= 0 && half[d] == w) {
            for (int y = ty; y < ty + th; ++y) {
                merge<Max>(out + y * os + tx, H(y + d), tw);
                if (d > 0) merge<Max>(out + y * os + tx, H(y - d), tw);
            }
            --d;
        }
    }
}

// out[i] = max/min of f[i … i + 2r] for i < n − 2r (van Herk / Gil–Werman:
// running extremes forward and backward within blocks of 2r + 1), with
// f and out read and written `step` floats apart. g and h hold n floats.
template <bool Max>
void runningExtreme(const float* f, std::ptrdiff_t fStep, int n, int r, float* out, std::ptrdiff_t oStep, float* g,
                    float* h) {
    const int k = 2 * r + 1;
    if (n < k) return;
    const auto pick = [](float a, float b) { return Max ? (a > b ? a : b) : (a < b ? a : b); };
    for (int i = 0; i < n; ++i) g[i] = i % k == 0 ? f[i * fStep] : pick(g[i - 1], f[i * fStep]);
    for (int i = n - 1; i >= 0; --i) h[i] = (i % k == k - 1 || i == n - 1) ? f[i * fStep] : pick(h[i + 1], f[i * fStep]);
    for (int i = 0; i + 2 * r < n; ++i) out[i * oStep] = pick(h[i], g[i + 2 * r]);
}

// One pass of a segment through a plane of w × h (rows `stride` apart) into
// one of (w − 2·rx) × (h − 2·ry): along rows (dx 1, dy 0), columns (0, 1)
// or a diagonal (1, 1) or (1, −1), reach r steps.
template <bool Max>
void segmentPass(const float* in, std::ptrdiff_t is, int w, int h, float* out, std::ptrdiff_t os, int dx, int dy,
                 int r) {
    const int ow = w - 2 * r * std::abs(dx), oh = h - 2 * r * std::abs(dy);
    if (ow <= 0 || oh <= 0) return;
    if (r == 0) {
        for (int y = 0; y < oh; ++y) std::copy(in + y * is, in + y * is + ow, out + y * os);
        return;
    }
    if (dy == 0) {  // rows
        parallelFor(0, oh, 16, [&](int y0, int y1) {
            std::vector<float> g(w), hb(w);
            for (int y = y0; y < y1; ++y) runningExtreme<Max>(in + y * is, 1, w, r, out + y * os, 1, g.data(), hb.data());
        });
        return;
    }
    if (dx == 0) {  // columns, a stripe of them at a time so rows are read whole
        constexpr int kStripe = 64;
        parallelFor(0, (ow + kStripe - 1) / kStripe, 1, [&](int s0, int s1) {
            std::vector<float> g(std::size_t(h) * kStripe), hb(std::size_t(h) * kStripe);
            for (int s = s0; s < s1; ++s) {
                const int x0 = s * kStripe, n = std::min(kStripe, ow - x0), k = 2 * r + 1;
                for (int y = 0; y < h; ++y) {
                    const float* f = in + y * is + x0;
                    float* gr = g.data() + std::size_t(y) * kStripe;
                    if (y % k == 0) std::copy(f, f + n, gr);
                    else
                        for (int x = 0; x < n; ++x) gr[x] = Max ? std::max(gr[x - kStripe], f[x]) : std::min(gr[x - kStripe], f[x]);
                }
                for (int y = h - 1; y >= 0; --y) {
                    const float* f = in + y * is + x0;
                    float* hr = hb.data() + std::size_t(y) * kStripe;
                    if (y % k == k - 1 || y == h - 1) std::copy(f, f + n, hr);
                    else
                        for (int x = 0; x < n; ++x) hr[x] = Max ? std::max(hr[x + kStripe], f[x]) : std::min(hr[x + kStripe], f[x]);
                }
                for (int y = 0; y < oh; ++y) {
                    const float *a = hb.data() + std::size_t(y) * kStripe, *b = g.data() + std::size_t(y + 2 * r) * kStripe;
                    float* o = out + y * os + x0;
                    for (int x = 0; x < n; ++x) o[x] = Max ? std::max(a[x], b[x]) : std::min(a[x], b[x]);
                }
            }
        });
        return;
    }
    // A diagonal: the input's pixels (x0 + t, y0 + t·dy) for the lines that
    // start on its top row or its left column (dy 1), or its bottom row or
    // left column (dy −1); the output pixel of window i is input (i + r)
    // along the line shifted back by (r, r·dy).
    const int lines = w + h - 1;
    parallelFor(0, lines, 64, [&](int l0, int l1) {
        std::vector<float> f(std::max(w, h)), g(std::max(w, h)), hb(std::max(w, h)), o(std::max(w, h));
        for (int l = l0; l < l1; ++l) {
            int x0, y0;
            if (l < w) x0 = l, y0 = dy > 0 ? 0 : h - 1;
            else x0 = 0, y0 = dy > 0 ? l - w + 1 : h - 1 - (l - w + 1);
            const int n = std::min(w - x0, dy > 0 ? h - y0 : y0 + 1);
            if (n < 2 * r + 1) continue;
            for (int t = 0; t < n; ++t) f[t] = in[(y0 + t * dy) * is + x0 + t];
            runningExtreme<Max>(f.data(), 1, n, r, o.data(), 1, g.data(), hb.data());
            for (int i = 0; i + 2 * r < n; ++i) {
                const int x = x0 + i + r - r, y = y0 + (i + r) * dy - r;  // centre (x0 + i + r, …) less (r, r)
                if (x >= 0 && x < ow && y >= 0 && y < oh) out[y * os + x] = o[i];
            }
        }
    });
}

template <bool Max>
void octagon(const float* in, std::ptrdiff_t is, float* out, std::ptrdiff_t os, int w, int h, int R) {
    const int b = static_cast<int>(std::lround(R / (2 + std::sqrt(2.0)))), a = R - 2 * b;
    const int W0 = w + 2 * R, H0 = h + 2 * R;
    std::vector<float> p1(std::size_t(W0 - 2 * a) * H0), p2(std::size_t(W0 - 2 * a) * (H0 - 2 * a)),
        p3(std::size_t(W0 - 2 * a - 2 * b) * (H0 - 2 * a - 2 * b));
    const int W1 = W0 - 2 * a, H2 = H0 - 2 * a, W3 = W1 - 2 * b, H3 = H2 - 2 * b;
    segmentPass<Max>(in, is, W0, H0, p1.data(), W1, 1, 0, a);
    segmentPass<Max>(p1.data(), W1, W1, H0, p2.data(), W1, 0, 1, a);
    segmentPass<Max>(p2.data(), W1, W1, H2, p3.data(), W3, 1, 1, b);
    segmentPass<Max>(p3.data(), W3, W3, H3, out, os, 1, -1, b);
}

}  // namespace

void octagonMorphologyPlane(const float* in, std::ptrdiff_t inStride, float* out, std::ptrdiff_t outStride, int w,
                            int h, double radius, bool maximum) {
    if (w <= 0 || h <= 0) return;
    const int R = static_cast<int>(std::floor(std::max(radius, 0.0)));
    if (maximum) octagon<true>(in, inStride, out, outStride, w, h, R);
    else octagon<false>(in, inStride, out, outStride, w, h, R);
}

void morphologyPlane(const float* in, std::ptrdiff_t inStride, float* out, std::ptrdiff_t outStride, int w, int h,
                     double radius, bool maximum) {
    if (w <= 0 || h <= 0) return;
    const std::vector<int> half = chordHalfWidths(std::max(radius, 0.0));
    const int R = static_cast<int>(half.size()) - 1;
    constexpr int kSide = 256;
    const int tilesX = (w + kSide - 1) / kSide, tilesY = (h + kSide - 1) / kSide;
    parallelFor(0, tilesX * tilesY, 1, [&](int t0, int t1) {
        std::vector<float> hbuf(static_cast<std::size_t>(kSide + 2 * R) * kSide);
        for (int t = t0; t < t1; ++t) {
            const int tx = (t % tilesX) * kSide, ty = (t / tilesX) * kSide;
            const int tw = std::min(kSide, w - tx), th = std::min(kSide, h - ty);
            if (maximum) planeTile<true>(in, inStride, out, outStride, tx, ty, tw, th, half, hbuf.data());
            else planeTile<false>(in, inStride, out, outStride, tx, ty, tw, th, half, hbuf.data());
        }
    });
}

Image morphologyMaximum(const Image& input, double radius) { return morphology(input, radius, true); }
Image morphologyMinimum(const Image& input, double radius) { return morphology(input, radius, false); }

}  // namespace qf::imaging::filters
