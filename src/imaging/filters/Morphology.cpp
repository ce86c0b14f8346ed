#include "imaging/filters/Morphology.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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
// AVX-512 or AVX2 where the processor has them.
__attribute__((target_clones("avx512f", "avx2", "default"))) void widenMax(float* __restrict h,
                                                                           const float* __restrict a,
                                                                           const float* __restrict b, int nf) {
    for (int j = 0; j < nf; ++j) {
        float m = a[j] > b[j] ? a[j] : b[j];
        h[j] = h[j] > m ? h[j] : m;
    }
}
__attribute__((target_clones("avx512f", "avx2", "default"))) void widenMin(float* __restrict h,
                                                                           const float* __restrict a,
                                                                           const float* __restrict b, int nf) {
    for (int j = 0; j < nf; ++j) {
        float m = a[j] < b[j] ? a[j] : b[j];
        h[j] = h[j] < m ? h[j] : m;
    }
}
__attribute__((target_clones("avx512f", "avx2", "default"))) void mergeMax(float* __restrict o,
                                                                           const float* __restrict h, int nf) {
    for (int j = 0; j < nf; ++j) o[j] = o[j] > h[j] ? o[j] : h[j];
}
__attribute__((target_clones("avx512f", "avx2", "default"))) void mergeMin(float* __restrict o,
                                                                           const float* __restrict h, int nf) {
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
                    // The rows d above and below in one pass over the output.
                    if (d > 0) widen<Max>(out.at(tx, y), H(y + d), H(y - d), nf);
                    else merge<Max>(out.at(tx, y), H(y), nf);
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
                if (d > 0) widen<Max>(out + y * os + tx, H(y + d), H(y - d), tw);
                else merge<Max>(out + y * os + tx, H(y), tw);
            }
            --d;
        }
    }
}

// Whether every value of the window of h rows of w from `in` has the same
// bits as its first; a tile whose window is one value has that value for
// its maximum and its minimum alike (a grown key is mostly zeros).
bool uniformWindow(const float* in, std::ptrdiff_t is, int w, int h) {
    std::uint32_t first;
    std::memcpy(&first, in, sizeof first);
    for (int y = 0; y < h; ++y) {
        const float* row = in + y * is;
        std::uint32_t differ = 0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t v;
            std::memcpy(&v, row + x, sizeof v);
            differ |= v ^ first;
        }
        if (differ) return false;
    }
    return true;
}

}  // namespace

void morphologyPlane(const float* in, std::ptrdiff_t inStride, float* out, std::ptrdiff_t outStride, int w, int h,
                     double radius, bool maximum) {
    if (w <= 0 || h <= 0) return;
    const std::vector<int> half = chordHalfWidths(std::max(radius, 0.0));
    const int R = static_cast<int>(half.size()) - 1;
    // Narrow tiles: a tile's widened rows and its output are read and
    // written once for every chord, and at 256 columns the two no longer
    // stayed in the core's own cache (a third more time in the widening).
    constexpr int kWide = 64, kTall = 256;
    const int tilesX = (w + kWide - 1) / kWide, tilesY = (h + kTall - 1) / kTall;
    parallelFor(0, tilesX * tilesY, 1, [&](int t0, int t1) {
        std::vector<float> hbuf(static_cast<std::size_t>(kTall + 2 * R) * kWide);
        for (int t = t0; t < t1; ++t) {
            const int tx = (t % tilesX) * kWide, ty = (t / tilesX) * kTall;
            const int tw = std::min(kWide, w - tx), th = std::min(kTall, h - ty);
            const float* window = in + static_cast<std::ptrdiff_t>(ty) * inStride + tx;
            if (uniformWindow(window, inStride, tw + 2 * R, th + 2 * R)) {
                for (int y = ty; y < ty + th; ++y) std::fill(out + y * outStride + tx, out + y * outStride + tx + tw, *window);
                continue;
            }
            if (maximum) planeTile<true>(in, inStride, out, outStride, tx, ty, tw, th, half, hbuf.data());
            else planeTile<false>(in, inStride, out, outStride, tx, ty, tw, th, half, hbuf.data());
        }
    });
}

Image morphologyMaximum(const Image& input, double radius) { return morphology(input, radius, true); }
Image morphologyMinimum(const Image& input, double radius) { return morphology(input, radius, false); }

}  // namespace qf::imaging::filters
