/*
 * Builds the graph nodes behind the Gaussian and motion blurs. The functions at the end check
 * their arguments, pick one node or a pair for the radius and wrap it in an Image; building a node
 * computes no pixels. Each node's inputRoi names the input its compute method will read for an
 * output region, so the two must change together. The Gaussian arithmetic is left to the gaussian
 * helpers, while the motion blur does its own with running box sums and a rotated grid.
 */
#include "imaging/filters/Blur.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/Parallel.h"
#include "imaging/filters/GaussianKernels.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Sample.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

class GaussianBlurNode final : public Node {
public:
    GaussianBlurNode(const NodePtr& in, double sigma)
        : Node(in->extent.outsetBy(gaussianMargin(sigma)), {in}), sigma_(sigma) {}
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "gaussianBlur"; }
    IRect inputRoi(int, const IRect& out) const override { return gaussianInputRegion(out, sigma_); }
    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        gaussianBlurRegion(in[0], out, area, sigma_);
    }
    // The recursive filter's first pass reads its input a row at a time: a
    // frame-sized input is computed as it is read, never held beside the
    // blurred copy.
    bool streamsInput() const override { return !gaussianIsDirect(sigma_); }
    bool sizesBandsAsHeld() const override { return true; }
    void computeRegionFromRows(const RowSource& in, const MutView& out, const IRect& area) const override {
        if (!area.empty()) gaussianBlurRecursiveRows(in, out, area, sigma_);
    }

private:
    double sigma_;
};

// A wide Gaussian in two nodes: the blurred copy reduced by f (in low-res
// pixel coordinates: pixel j covers input pixels j·f … j·f + f − 1) and the
// step that brings it back to full size where it is read, so the full-size
// blurred image is never held in memory.
class ReducedBlurNode final : public Node {
public:
    // This extent counts low-res pixels, so it cannot serve as the extent of the finished blur;
    // UpsampledBlurNode is given that one separately.
    ReducedBlurNode(const NodePtr& in, double sigma) : Node(lowExtent(in->extent, sigma), {in}), sigma_(sigma) {}
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "gaussianBlurReduced"; }
    IRect inputRoi(int, const IRect& out) const override { return gaussianReducedInput(out, sigma_); }
    // The reduction reads its input a row at a time: a frame-sized input
    // is computed as it is read, never held.
    bool streamsInput() const override { return true; }
    void computeRegionFromRows(const RowSource& in, const MutView& out, const IRect& area) const override {
        gaussianBlurLow(in, out, area, sigma_);
    }

private:
    // Every low-res pixel the full-size blur's extent can read, with room.
    static Rect lowExtent(const Rect& e, double sigma) {
        if (e.isInfinite()) return e;
        const double f = gaussianReduction(sigma);
        const Rect b = e.outsetBy(gaussianMargin(sigma));
        // Rounded outwards, with four spare pixels on each side. With f = 4 and a margin of 60, an
        // input from 0 to 100 blurs to −60…160, which is −15…40 reduced and −19…44 here.
        return Rect::fromEdges(std::floor(b.x / f) - 4, std::floor(b.y / f) - 4, std::ceil((b.x + b.width) / f) + 4,
                               std::ceil((b.y + b.height) / f) + 4);
    }
    double sigma_;
};

class UpsampledBlurNode final : public Node {
public:
    UpsampledBlurNode(const NodePtr& low, Rect extent, double sigma) : Node(extent, {low}), sigma_(sigma) {}
    NodeKind kind() const override { return NodeKind::Sampler; }
    const char* name() const override { return "gaussianBlur"; }
    // A few multiply-adds a pixel from a small grid: cheaper to repeat for
    // each reader than to keep at full size.
    bool recomputeFreely() const override { return true; }
    // The answer is in low-res pixels, so sigma_ must be the one the reduced node was built with
    // or the grids would not match.
    IRect inputRoi(int, const IRect& out) const override { return gaussianReducedGrid(out, sigma_); }
    void computeSampled(const ConstView& in, float* out, int x, int y, int n, SampleCache&) const override {
        gaussianUpsampleSpan(in, sigma_, x, y, n, out);
    }

private:
    double sigma_;
};

// Running box sums along rows (horizontal) or columns (vertical) of a view.
void boxAlongRows(const ConstView& in, const MutView& out, const IRect& area, int R) {
    // The window holds 2R + 1 pixels of equal weight: R = 2 gives five pixels at 0.2 each.
    const float k = 1.0f / float(2 * R + 1);
    parallelFor(area.y0(), area.y1(), std::max(1, 8192 / std::max(1, area.w)), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const float* src = in.at(area.x0(), y);
            float* dst = out.at(area.x0(), y);
            f4 sum{0, 0, 0, 0};
            // The first window is summed in full and afresh for each row, so rounding error never
            // passes from one row to the next.
            for (int i = -R; i <= R; ++i) sum += load4(src + 4 * i);
            for (int x = 0; x < area.w; ++x) {
                store4(dst + 4 * x, sum * k);
                // Slides the window: for R = 2 at x = 0 it adds pixel 3 and drops pixel −2. This
                // also runs after the last output and then reads pixel area.w + R, which is why
                // inputRoi asks for R_ + 1 and not R_.
                sum += load4(src + 4 * (x + R + 1)) - load4(src + 4 * (x - R));
            }
        }
    });
}

// Keeps one running sum per float and goes down the rows in blocks of 512 floats (128 pixels), so
// memory is read along rows and only a small array of sums is in use.
void boxAlongColumns(const ConstView& in, const MutView& out, const IRect& area, int R) {
    const float k = 1.0f / float(2 * R + 1);
    const int nf = area.w * 4;
    constexpr int kBlock = 512;
    // Rounded up: an area 300 pixels wide has 1200 floats, so two full blocks and one of 176.
    int blocks = (nf + kBlock - 1) / kBlock;
    parallelFor(0, blocks, 1, [&](int b0, int b1) {
        alignas(64) float sum[kBlock];
        for (int b = b0; b < b1; ++b) {
            int f0 = b * kBlock, n = std::min(kBlock, nf - f0);
            std::memset(sum, 0, sizeof sum);
            for (int i = -R; i <= R; ++i) {
                const float* s = in.at(area.x0(), area.y0() + i) + f0;
                for (int j = 0; j < n; ++j) sum[j] += s[j];
            }
            for (int y = area.y0(); y < area.y1(); ++y) {
                float* d = out.at(area.x0(), y) + f0;
                const float* add = in.at(area.x0(), y + R + 1) + f0;
                const float* sub = in.at(area.x0(), y - R) + f0;
                for (int j = 0; j < n; ++j) {
                    d[j] = sum[j] * k;
                    sum[j] += add[j] - sub[j];
                }
            }
        }
    });
}

// Averages along a segment centred on each pixel. Along an axis the box runs directly on the
// image; at other angles the input is resampled so that the motion follows grid rows. inputRoi and
// computeRegion must branch on axis_ alike and use the same frame().
class MotionBlurNode final : public Node {
public:
    // The base starts with an empty extent because the real one needs R_, ux_ and uy_, which are
    // set after it.
    MotionBlurNode(const NodePtr& in, double radius, double angle)
        : Node({}, {in}), R_(static_cast<int>(std::lround(radius))), ux_(std::cos(angle)), uy_(std::sin(angle)) {
        double q = std::fmod(std::abs(angle), M_PI / 2);
        // q is the angle within a quarter turn, so the smaller of q and π/2 − q is the distance to
        // the nearest axis. A tolerance is needed because cos(π/2) is not exactly 0 in doubles.
        axis_ = std::min(q, M_PI / 2 - q) < 1e-9 ? (std::abs(ux_) > 0.5 ? 1 : 2) : 0;
        // The 1e-9 keeps such leftovers from adding a pixel: with R_ = 20 at π/2, rx is 0 and ry
        // is 20.
        double rx = std::ceil(std::abs(R_ * ux_) - 1e-9), ry = std::ceil(std::abs(R_ * uy_) - 1e-9);
        extent = in->extent.isInfinite() ? in->extent : in->extent.insetBy(-rx, -ry);
        pixels = IRect::covering(extent);
    }
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "motionBlur"; }

    IRect inputRoi(int, const IRect& out) const override {
        if (axis_ == 1) return out.outset(R_ + 1, 0);
        if (axis_ == 2) return out.outset(0, R_ + 1);
        Frame f = frame(out);
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (double u : {f.u0, f.u0 + f.nu})
            for (double v : {f.v0, f.v0 + f.nv}) {
                double X = u * ux_ - v * uy_, Y = u * uy_ + v * ux_;
                x0 = std::min(x0, X), x1 = std::max(x1, X), y0 = std::min(y0, Y), y1 = std::max(y1, Y);
            }
        Rect world = Rect::fromEdges(x0, y0, x1, y1);
        // Two pixels more, since bilinear sampling also reads neighbours of a position.
        return IRect::covering(world.outsetBy(2));
    }

    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        if (axis_ == 1) return boxAlongRows(in[0], out, area, R_);
        if (axis_ == 2) return boxAlongColumns(in[0], out, area, R_);
        // Resample into a frame whose rows run along the motion, box-filter
        // the rows, and sample back.
        Frame f = frame(area);
        const IRect grid{0, 0, f.nu, f.nv};
        PooledFloats jm = acquireFloats(static_cast<std::size_t>(grid.area()) * 4);
        PooledFloats km = acquireFloats(static_cast<std::size_t>(grid.area()) * 4);
        MutView J{jm.get(), static_cast<std::ptrdiff_t>(f.nu) * 4, grid}, K{km.get(), J.stride, grid};
        parallelFor(0, f.nv, std::max(1, 4096 / f.nu), [&](int j0, int j1) {
            for (int j = j0; j < j1; ++j) {
                double v = f.v0 + j + 0.5;
                for (int i = 0; i < f.nu; ++i) {
                    double u = f.u0 + i + 0.5;
                    store4(J.at(i, j), bilinearAt(in[0], u * ux_ - v * uy_, u * uy_ + v * ux_));
                }
            }
        });
        // With R_ = 3 and f.nu = 25 this fills columns 4 to 20, and column 20 reads up to 24, the
        // last of the grid. The columns outside stay unwritten; the margins in frame() keep the
        // sampling below away from them.
        boxAlongRows(J.view(), K, IRect{R_ + 1, 0, f.nu - 2 * R_ - 2, f.nv}, R_);
        const ConstView kv = K.view();
        parallelFor(area.y0(), area.y1(), std::max(1, 4096 / std::max(1, area.w)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = area.x0(); x < area.x1(); ++x) {
                    double X = x + 0.5, Y = y + 0.5;
                    double u = X * ux_ + Y * uy_, v = -X * uy_ + Y * ux_;
                    store4(out.at(x, y), bilinearAt(kv, u - f.u0, v - f.v0));
                }
        });
    }

private:
    struct Frame {
        double u0, v0;
        int nu, nv;
    };
    // The rotated grid that holds `area` plus the segment's reach along u.
    Frame frame(const IRect& area) const {
        double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
        for (double X : {double(area.x0()), double(area.x1())})
            for (double Y : {double(area.y0()), double(area.y1())}) {
                double u = X * ux_ + Y * uy_, v = -X * uy_ + Y * ux_;
                umin = std::min(umin, u), umax = std::max(umax, u), vmin = std::min(vmin, v), vmax = std::max(vmax, v);
            }
        Frame f;
        // Whole-number origins keep the samples on one lattice whatever the area, so areas
        // computed separately agree where they meet, up to rounding. Two cells beyond the reach
        // leave room for bilinear neighbours. For a 10 by 10 area at the origin, 45° and R_ = 3, u
        // runs 0…14.1 and v −7.1…7.1, giving u0 = −5, nu = 25, v0 = −10 and nv = 20.
        f.u0 = std::floor(umin) - R_ - 2;
        f.v0 = std::floor(vmin) - 2;
        f.nu = static_cast<int>(std::ceil(umax) + R_ + 2 - f.u0);
        f.nv = static_cast<int>(std::ceil(vmax) + 2 - f.v0);
        return f;
    }

    // Half the segment in whole pixels, at least 1 because motionBlur returns early for radii
    // below 0.5.
    int R_;
    double ux_, uy_;
    int axis_ = 0;  // 1: along rows, 2: along columns, 0: any other angle
};

}  // namespace

Image gaussianBlur(const Image& input, double radius) {
    if (!input || !std::isfinite(radius) || radius < 0) return {};
    if (radius == 0 || input.extent().isEmpty()) return input;
    if (gaussianReduction(radius) > 1) {
        auto low = std::make_shared<ReducedBlurNode>(input.node(), radius);
        return Image(std::make_shared<UpsampledBlurNode>(low, input.extent().outsetBy(gaussianMargin(radius)), radius));
    }
    return Image(std::make_shared<GaussianBlurNode>(input.node(), radius));
}

Image gaussianBlurKeepingEdges(const Image& input, double radius) {
    if (!input) return {};
    // An infinite image has no borders to repeat or crop back to.
    if (input.extent().isInfinite()) return gaussianBlur(input, radius);
    return gaussianBlur(input.clampedToExtent(), radius).cropped(input.extent());
}

Image motionBlur(const Image& input, double radius, double angle) {
    if (!input || !std::isfinite(radius) || !std::isfinite(angle) || radius < 0) return {};
    // A radius below 0.5 would round to 0, a box of one pixel, so the input itself is returned.
    if (radius < 0.5 || input.extent().isEmpty()) return input;
    return Image(std::make_shared<MotionBlurNode>(input.node(), radius, angle));
}

}  // namespace qf::imaging::filters
