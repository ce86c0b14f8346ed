/*
 * Averages an image down, either to a single pixel or to a grid of square blocks. The two public
 * functions only check their arguments and wrap the input in a node; the summing happens when the
 * node's computeRegionFromRows runs. There the rows are split into bands that run in parallel, and
 * each band announces itself with beginTask before it asks the source for rows. Both nodes divide
 * by the full pixel count, so pixels the input lacks pull the average towards transparent.
 */
#include "imaging/filters/Reductions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "imaging/Parallel.h"
#include "imaging/graph/Node.h"

namespace qf::imaging::filters {

namespace {

using Sum = std::array<double, 4>;

class AreaAverage final : public detail::Node {
public:
    AreaAverage(const detail::NodePtr& in, const IRect& area) : Node(Rect{0, 0, 1, 1}, {in}), area_(area) {}
    detail::NodeKind kind() const override { return detail::NodeKind::Region; }
    const char* name() const override { return "areaAverage"; }
    // The requested output rectangle is ignored, because the single result pixel depends on the
    // whole area.
    IRect inputRoi(int, const IRect&) const override { return area_; }
    // Rows are summed in order as they come: a frame-sized input (the mean
    // of a mask over the whole photo) is computed as it is read, never held.
    bool streamsInput() const override { return true; }
    void computeRegionFromRows(const detail::RowSource& in, const detail::MutView& out, const IRect&) const override {
        // Bands of rows, each summed by one task and added up in band order,
        // so the mean is the same from one render to the next.
        const int bands = std::max(1, std::min(area_.h, 4 * maxThreads()));
        // One slot per band: a task writes only the slots of its own bands, so the sums need no
        // lock.
        std::vector<Sum> sums(static_cast<std::size_t>(bands), Sum{0, 0, 0, 0});
        const IRect rows = area_.intersected(in.data);
        parallelFor(0, bands, 1, [&](int b0, int b1) {
            std::vector<float> scratch(static_cast<std::size_t>(area_.w) * 4);
            for (int b = b0; b < b1; ++b) {
                // Multiplying before dividing makes neighbouring bands share an edge, with no gap
                // or overlap: 10 rows in 4 bands split at 0, 2, 5, 7 and 10. The product is 64-bit
                // so that it can't overflow an int.
                const int y0 = area_.y0() + static_cast<int>(static_cast<long long>(area_.h) * b / bands);
                const int y1 = area_.y0() + static_cast<int>(static_cast<long long>(area_.h) * (b + 1) / bands);
                const int from = std::max(y0, rows.y0()), to = std::min(y1, rows.y1());
                // A band without input rows keeps its zero sum, yet its pixels still count in the
                // divisor below.
                if (rows.empty() || from >= to) continue;
                in.beginTask();
                Sum& acc = sums[static_cast<std::size_t>(b)];
                for (int y = from; y < to; ++y) {
                    const float* p = in.row(y, area_.x0(), area_.w, scratch.data());
                    double row[4] = {0, 0, 0, 0};
                    for (int x = 0; x < area_.w; ++x)
                        for (int c = 0; c < 4; ++c) row[c] += p[4 * x + c];
                    for (int c = 0; c < 4; ++c) acc[c] += row[c];
                }
            }
        });
        Sum total{0, 0, 0, 0};
        for (const Sum& s : sums)
            for (int c = 0; c < 4; ++c) total[c] += s[c];
        float* o = out.at(0, 0);
        const double n = static_cast<double>(area_.area());
        for (int c = 0; c < 4; ++c) o[c] = static_cast<float>(total[c] / n);
    }

private:
    IRect area_;
};

class BlockAverage final : public detail::Node {
public:
    BlockAverage(const detail::NodePtr& in, int f) : Node(coarser(in->extent, f), {in}), f_(f) {}
    detail::NodeKind kind() const override { return detail::NodeKind::Region; }
    const char* name() const override { return "blockAverage"; }
    IRect inputRoi(int, const IRect& out) const override {
        // Half-open edges scale directly: output columns [2, 5) with a factor of 4 need input
        // columns [8, 20).
        return IRect::fromEdges(static_cast<long long>(out.x0()) * f_, static_cast<long long>(out.y0()) * f_,
                                static_cast<long long>(out.x1()) * f_, static_cast<long long>(out.y1()) * f_);
    }
    bool streamsInput() const override { return true; }
    void computeRegionFromRows(const detail::RowSource& in, const detail::MutView& out,
                               const IRect& area) const override {
        // Staying within inputRoi also keeps the block index computed below inside acc.
        const IRect readable = in.data.intersected(in.rect).intersected(inputRoi(0, area));
        const int bands = std::max(1, std::min(area.h, 4 * maxThreads()));
        // Fixed for every block, even one partly outside the input: with a factor of 2, a lone
        // pixel of value 1 gives 0.25.
        const float scale = 1.0f / (float(f_) * float(f_));
        parallelFor(0, bands, 1, [&](int b0, int b1) {
            std::vector<float> scratch(static_cast<std::size_t>(std::max(1, readable.w)) * 4);
            // Holds one output row of running block sums; it is reused, so it must be cleared for
            // each j.
            std::vector<float> acc(static_cast<std::size_t>(area.w) * 4);
            for (int b = b0; b < b1; ++b) {
                const int j0 = area.y0() + static_cast<int>(static_cast<long long>(area.h) * b / bands);
                const int j1 = area.y0() + static_cast<int>(static_cast<long long>(area.h) * (b + 1) / bands);
                in.beginTask();
                for (int j = j0; j < j1; ++j) {
                    std::fill(acc.begin(), acc.end(), 0.0f);
                    const int y0 = std::max(j * f_, readable.y0()), y1 = std::min((j + 1) * f_, readable.y1());
                    for (int y = y0; y < y1 && !readable.empty(); ++y) {
                        const float* p = in.row(y, readable.x0(), readable.w, scratch.data());
                        for (int x = readable.x0(); x < readable.x1(); ++x) {
                            // Subtracting the area's origin first keeps the dividend from going
                            // negative, so integer division rounds down as needed. With area.x0()
                            // = -2 and a factor of 4, x = -5 gives 3 / 4 = 0, the first block.
                            float* a = acc.data() + static_cast<std::size_t>((x - area.x0() * f_) / f_) * 4;
                            const float* q = p + static_cast<std::size_t>(x - readable.x0()) * 4;
                            for (int c = 0; c < 4; ++c) a[c] += q[c];
                        }
                    }
                    float* o = out.at(area.x0(), j);
                    for (std::size_t k = 0; k < acc.size(); ++k) o[k] = acc[k] * scale;
                }
            }
        });
    }

private:
    // Rounds outward so that partly covered blocks are kept: an extent from -3 to 10 with a factor
    // of 4 becomes -1 to 3.
    static Rect coarser(const Rect& e, int f) {
        return Rect::fromEdges(std::floor(e.minX() / f), std::floor(e.minY() / f), std::ceil(e.maxX() / f),
                               std::ceil(e.maxY() / f));
    }
    int f_;
};

}  // namespace

Image blockAverage(const Image& input, int factor) {
    if (!input || factor < 1 || input.extent().isInfinite()) return {};
    if (factor == 1) return input;
    return Image(std::make_shared<BlockAverage>(input.node(), factor));
}

Image areaAverage(const Image& input, const Rect& area) {
    if (!input || area.isEmpty() || area.isInfinite()) return {};
    IRect a = IRect::covering(area);
    // Together with the checks above, this keeps the pixel count that the sums are divided by
    // above zero.
    if (a.empty()) return {};
    return Image(std::make_shared<AreaAverage>(input.node(), a));
}

}  // namespace qf::imaging::filters
