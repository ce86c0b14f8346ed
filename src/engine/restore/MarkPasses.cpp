#include "engine/restore/MarkPasses.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/restore/RestoreKernels.h"
#include "imaging/Kernel.h"
#include "imaging/Parallel.h"
#include "imaging/filters/GaussianKernels.h"
#include "imaging/filters/Morphology.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Node.h"

namespace qf::Restorer {

using imaging::Image;
using imaging::IRect;
using imaging::Pixel;
using imaging::Rect;
using imaging::Sampler;

namespace {

// One channel over a rectangle of graph pixels, in memory the renders' pool
// hands back call after call (a fresh frame-sized plane costs its page
// faults again in every band).
// Its values start unset: every user writes all of them first.
struct Plane {
    IRect rect;
    imaging::detail::PooledFloats owned;
    float* v = nullptr;
    explicit Plane(const IRect& r)
        : rect(r), owned(imaging::detail::acquireFloats(floatsOf(r))), v(owned.get()) {}
    // In memory lent by its caller for the plane's life (Lent).
    Plane(const IRect& r, float* lent) : rect(r), v(lent) {}
    float* data() { return v; }
    float* row(int y) { return v + static_cast<std::ptrdiff_t>(y - rect.y) * rect.w; }
    const float* row(int y) const { return v + static_cast<std::ptrdiff_t>(y - rect.y) * rect.w; }
    float at(int x, int y) const { return row(y)[x - rect.x]; }
    static std::size_t floatsOf(const IRect& r) { return static_cast<std::size_t>(std::max(r.area(), 1LL)); }
};

// A pass's output before its fill writes it: memory whose pages the fill
// faults in anyway. The key's cells and their grown copy, both let go of
// before the fill begins, are made in it rather than in pages of their own:
// where the key is grown little they are a float per pixel each, over a
// whole frame some 200 MB more for the kernel to clear on first touch.
// Planes take room from the front; none is given when what is left cannot
// hold one.
struct Lent {
    float* at = nullptr;
    std::size_t left = 0;
    float* take(const IRect& r) {
        const std::size_t n = (Plane::floatsOf(r) + 15) / 16 * 16;
        if (!at || n > left) return nullptr;
        float* p = at;
        at += n, left -= n;
        return p;
    }
};
// A plane over r in lent memory when there is room, else in its own.
std::shared_ptr<Plane> planeIn(const IRect& r, Lent* lent) {
    if (float* p = lent ? lent->take(r) : nullptr) return std::make_shared<Plane>(r, p);
    return std::make_shared<Plane>(r);
}

// The pixel of `in` at (x, y), with coordinates outside what it holds moved
// to its nearest edge (an image clamped to its extent).
const Pixel& clampedPixel(const Sampler& in, int x, int y) {
    const IRect& r = in.region();
    return *in.pixels(std::clamp(x, r.x0(), r.x1() - 1), std::clamp(y, r.y0(), r.y1() - 1));
}

// The rows of a pass's input over the rectangle it holds (`held`): read in
// place where they lie in memory (a sampler's pixels, a buffered input), or
// worked out as they are read (an input the renderer computes row by row),
// so that no frame of the input need be held for the pass: its output equals
// it but at the marks. The pass reads the rows it needs again where it needs
// them (the luminance for its key, the clean pixels' sums and the rows
// copied over, the patches around the marks) rather than keeping them.
// Every parallel task that reads rows calls beginTask first; a row read is
// valid until the next read on its thread, unless the rows lie in place (a
// sampler's, or a source whose rows stay), where it stays valid.
class InputRows {
public:
    explicit InputRows(const Sampler& s) : sampler_(&s), held_(s.region()) {}
    explicit InputRows(const imaging::detail::RowSource& r) : source_(&r), stay_(r.rowsStay()), held_(r.rect) {}
    const IRect& held() const { return held_; }
    void beginTask() const {
        if (!source_ || stay_) return;
        source_->beginTask();
        tLast = {this, INT_MIN};
    }
    // n pixels of row y from x, all inside what is held. A row worked out
    // as it is read goes straight to `into` when given (room for n pixels):
    // the caller copies it there only when it lies elsewhere.
    const Pixel* row(int y, int x, int n, Pixel* into = nullptr) const {
        if (sampler_) return sampler_->pixels(x, y);
        if (stay_) return reinterpret_cast<const Pixel*>(source_->row(y, x, n, nullptr));
        // The rows of a task come in ascending order: one that goes back up
        // begins a task of its own.
        if (tLast.rows != this || y < tLast.y) beginTask();
        tLast.y = y;
        if (into) return reinterpret_cast<const Pixel*>(source_->row(y, x, n, &into->r));
        thread_local std::vector<Pixel> scratch;
        if (scratch.size() < std::size_t(n)) scratch.resize(std::size_t(n));
        return reinterpret_cast<const Pixel*>(source_->row(y, x, n, &scratch[0].r));
    }

private:
    struct Last {
        const InputRows* rows = nullptr;
        int y = INT_MIN;
    };
    static thread_local Last tLast;
    const Sampler* sampler_ = nullptr;
    const imaging::detail::RowSource* source_ = nullptr;
    bool stay_ = false;
    IRect held_;
};
thread_local InputRows::Last InputRows::tLast;

// Four floats worked on at once.
using Floats4 = float __attribute__((vector_size(16)));

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int reachOf(double sigma) { return imaging::detail::gaussianMargin(sigma); }

// A thread's own floats for the tiles of blurredRows, kept from call to
// call: fresh ones for every tile cost the clearing of their pages on first
// touch each time. Only a tile's work uses them, which starts no other work
// on its thread.
float* tileScratch(std::size_t floats) {
    thread_local std::vector<float> held;
    if (held.size() < floats) held.resize(floats);
    return held.data();
}

// What blurredRows begins its tasks on where rowOf reads no InputRows.
struct NoTask {
    void beginTask() const {}
};

// A one-channel picture blurred by sigma over `out`, with the imaging
// library's own separable taps: rowOf(y, from, to, scratch) gives row y of
// the picture over columns [from, to) (in scratch, which holds to − from
// values, or in memory that holds them). Tiles of rows and columns are
// worked across into a thread's own rows, then down, so no frame-sized
// picture but the result is ever held (nor the picture itself, where rowOf
// works its rows out). A tile's rows stay in the core's own cache from
// across to down, and the tiles keep every core busy on a band a few of
// them high. Every value is summed as gaussianTaps sums it wherever it
// lies, so the tiles give the same floats as whole rows. Where rowOf reads
// InputRows, they are `source`: each task begins a task of its own on them.
template <class RowOf, class Source = NoTask>
Plane blurredRows(const RowOf& rowOf, const IRect& out, double sigma, const Source& source = {}) {
    const int n = reachOf(sigma);
    const std::vector<float> w = imaging::detail::gaussianWeights(sigma, n);
    Plane result(out);
    // Tiles sixteen reaches high or more, so that the reach their across
    // pass repeats above and below them is an eighth of their rows at most,
    // and narrow enough for those rows to stay in the core's own cache.
    const int rows = std::max(256, 16 * n);
    constexpr int kColumns = 512;
    const int bands = (out.h + rows - 1) / rows, strips = (out.w + kColumns - 1) / kColumns;
    const int width = std::min(kColumns, out.w);
    imaging::parallelFor(0, bands * strips, 1, [&](int t0, int t1) {
        source.beginTask();
        // Left as the last tile left them: every value is written before it is read.
        const std::size_t acrossFloats = std::size_t(rows + 2 * n) * width;
        float* across = tileScratch(acrossFloats + width + 2 * n);
        float* scratch = across + acrossFloats;
        std::vector<const float*> taps(2 * n + 1);
        for (int t = t0; t < t1; ++t) {
            const int y0 = out.y0() + (t / strips) * rows, y1 = std::min(out.y1(), y0 + rows);
            const int x0 = out.x0() + (t % strips) * kColumns, x1 = std::min(out.x1(), x0 + kColumns);
            const int tw = x1 - x0;
            for (int y = y0 - n; y < y1 + n; ++y) {
                const float* src = rowOf(y, x0 - n, x1 + n, scratch);
                for (int k = 0; k <= 2 * n; ++k) taps[k] = src + k;
                imaging::detail::gaussianTaps(taps.data(), n, w.data(), across + std::size_t(y - y0 + n) * tw, tw);
            }
            for (int y = y0; y < y1; ++y) {
                for (int k = 0; k <= 2 * n; ++k) taps[k] = across + std::size_t(y - y0 + k) * tw;
                imaging::detail::gaussianTaps(taps.data(), n, w.data(), result.row(y) + (x0 - out.x), tw);
            }
        }
    });
    return result;
}

// The disk morphology of `in` over result's rectangle (in covers it grown
// by floor(radius)).
void morphInto(const Plane& in, Plane& result, double radius, bool maximum) {
    const IRect& out = result.rect;
    const int r = static_cast<int>(std::floor(radius));
    imaging::filters::morphologyPlane(in.row(out.y - r) + (out.x - r - in.rect.x), in.rect.w, result.data(), out.w,
                                      out.w, out.h, radius, maximum);
}
Plane morphed(const Plane& in, const IRect& out, double radius, bool maximum) {
    Plane result(out);
    morphInto(in, result, radius, maximum);
    return result;
}

// Means of n neighbouring lines' sums folded into their pixels of the
// largest and smallest so far (the two never share memory, which lets the
// steps go side by side), many lines at once where the processor can: a
// product with no sum after it and comparisons give the same values in any
// width.
__attribute__((target_clones("avx512f", "avx2", "default"))) void foldMeansOf(float* __restrict hi,
                                                                              float* __restrict lo,
                                                                              const double* __restrict sum, float inv,
                                                                              int n) {
    for (int j = 0; j < n; ++j) {
        const float mean = float(sum[j]) * inv;
        hi[j] = std::max(hi[j], mean), lo[j] = std::min(lo[j], mean);
    }
}

// The lines' sums moved on a step: what enters their windows less what leaves.
__attribute__((target_clones("avx512f", "avx2", "default"))) void stepSumsOf(double* __restrict sum,
                                                                             const float* __restrict enter,
                                                                             const float* __restrict leave, int n) {
    for (int j = 0; j < n; ++j) sum[j] += enter[j] - leave[j];
}

// The mean of `key` along a direction nearer the columns than the rows, over
// ±n pixels of its major axis, for every pixel of `along`'s rectangle,
// folded into `along` (largest so far) and `across` (smallest). The pixels
// are taken as the discrete lines of the direction: line k holds
// (k + round(t·y), y) with t the slope against y, so each pixel lies on one
// line and a running sum walks each line once. A direction nearer the rows
// is measured on the pictures turned over their diagonal, where it becomes
// one of these.
void columnLineMeans(const Plane& key, Plane& along, Plane& across, double t, int n) {
    const IRect& A = along.rect;
    const IRect& K = key.rect;
    const int u0 = A.y0(), u1 = A.y1(), v0 = A.x0(), v1 = A.x1();
    // For every row u the lines are moved across by round(t·u). The key
    // covers the rectangle grown by more than the reach, so windows never
    // leave it.
    const int uFirst = u0 - n - 1, count = u1 + n + 2 - uFirst;
    std::vector<int> rounded(count);
    for (int i = 0; i < count; ++i) rounded[i] = static_cast<int>(std::floor(t * (uFirst + i) + 0.5));
    const int* r = rounded.data() - uFirst;
    const int rLo = std::min(r[u0], r[u1 - 1]), rHi = std::max(r[u0], r[u1 - 1]);
    const float inv = 1.0f / float(2 * n + 1);
    // Line k at row u, in the key and in the outputs.
    const auto keyAt = [&](int k, int u) { return key.row(u) + (k + r[u] - K.x); };
    const auto outAt = [&](Plane& p, int k, int u) { return p.row(u) + (k + r[u] - A.x); };
    // Neighbouring lines are walked side by side, a row at a time: in each
    // row they lie next to each other, so a step of all of them reads and
    // writes one stretch of memory. Each line still sums in its own order.
    constexpr int kSide = 64;
    imaging::parallelFor(v0 - rHi, v1 - rLo, 64, [&](int k0, int k1) {
        for (int kb = k0; kb < k1; kb += kSide) {
            const int lines = std::min(kSide, k1 - kb);
            int ua[kSide], ub[kSide];
            double sum[kSide];
            int uMin = u1, uMax = u0, firstLast = u0, allFrom = u0, allTo = u1;
            for (int j = 0; j < kSide; ++j) {
                // The stretch of line k that crosses the rectangle.
                const int k = kb + j;
                ua[j] = u0, ub[j] = u1, sum[j] = 0;
                if (t != 0) {
                    const double a = (v0 - k - 1) / t, b = (v1 - k + 1) / t;
                    ua[j] = std::max(u0, static_cast<int>(std::floor(std::min(a, b))));
                    ub[j] = std::min(u1, static_cast<int>(std::ceil(std::max(a, b))) + 1);
                }
                if (j >= lines) ua[j] = u1, ub[j] = u0;
                allFrom = std::max(allFrom, ua[j]), allTo = std::min(allTo, ub[j]);
                if (ua[j] >= ub[j]) continue;
                uMin = std::min(uMin, ua[j]), uMax = std::max(uMax, ub[j]), firstLast = std::max(firstLast, ua[j]);
            }
            // Each line's first window, summed a row at a time.
            for (int u = uMin - n; u <= firstLast + n; ++u) {
                const float* in = keyAt(kb, u);
                for (int j = 0; j < lines; ++j)
                    if (ua[j] < ub[j] && u >= ua[j] - n && u <= ua[j] + n) sum[j] += in[j];
            }
            for (int u = uMin; u < uMax; ++u) {
                const float* enter = keyAt(kb, u + n + 1);
                const float* leave = keyAt(kb, u - n);
                // The lines whose pixel in this row lies in the rectangle.
                const int jLo = std::max(0, v0 - kb - r[u]), jHi = std::min(lines, v1 - kb - r[u]);
                float *hi = outAt(along, kb, u), *lo = outAt(across, kb, u);
                if (u >= allFrom && u < allTo) {
                    if (jLo < jHi) foldMeansOf(hi + jLo, lo + jLo, sum + jLo, inv, jHi - jLo);
                    stepSumsOf(sum, enter, leave, kSide);
                    continue;
                }
                // The lines this row crosses: their stretches [ua, ub) move
                // the same way from line to line, so those holding u are
                // side by side.
                int a = 0, b = lines;
                while (a < b && (u < ua[a] || u >= ub[a])) ++a;
                while (b > a && (u < ua[b - 1] || u >= ub[b - 1])) --b;
                const int f0 = std::max(a, jLo), f1 = std::min(b, jHi);
                if (f0 < f1) foldMeansOf(hi + f0, lo + f0, sum + f0, inv, f1 - f0);
                if (a < b) stepSumsOf(sum + a, enter + a, leave + a, b - a);
            }
        }
    });
}

// `from` turned over its diagonal: its rectangle turned, pixel (x, y) at (y, x).
Plane turned(const Plane& from) {
    const IRect& F = from.rect;
    Plane to(IRect{F.y, F.x, F.h, F.w});
    constexpr int kTile = 32;
    imaging::parallelFor(0, (F.h + kTile - 1) / kTile, 1, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b)
            for (int x0 = 0; x0 < F.w; x0 += kTile)
                for (int y = b * kTile; y < std::min(F.h, (b + 1) * kTile); ++y) {
                    const float* in = from.row(F.y + y);
                    for (int x = x0; x < std::min(F.w, x0 + kTile); ++x) to.row(F.x + x)[y] = in[x];
                }
    });
    return to;
}

// The most and the least of a pixel's means along the directions.
struct Extremes {
    Plane along, across;
};

// The most and the least of the means of `key` along eight directions
// (every eighth of a half turn) over ±reach, over A. Those nearer the rows
// (or as near the rows as the columns) are measured on the turned key first,
// so that no more than one turned picture is held beside the key and the
// two results at once.
Extremes directionalMeans(const Plane& key, const IRect& A, double reach) {
    const auto lineReach = [reach](double c, double s) {
        return std::max(1, static_cast<int>(std::lround(reach * std::max(std::abs(c), std::abs(s)))));
    };
    std::optional<Plane> alongT, acrossT;
    {
        const Plane keyT = turned(key);
        alongT.emplace(IRect{A.y, A.x, A.h, A.w}), acrossT.emplace(alongT->rect);
        const std::size_t area = static_cast<std::size_t>(A.area());
        std::fill(alongT->data(), alongT->data() + area, -INFINITY);
        std::fill(acrossT->data(), acrossT->data() + area, INFINITY);
        for (int i = 0; i < 8; ++i) {
            const double angle = i * std::numbers::pi / 8, c = std::cos(angle), s = std::sin(angle);
            if (std::abs(c) >= std::abs(s)) columnLineMeans(keyT, *alongT, *acrossT, s / c, lineReach(c, s));
        }
    }
    Plane along = turned(*alongT);
    alongT.reset();
    Plane across = turned(*acrossT);
    acrossT.reset();
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 8, c = std::cos(angle), s = std::sin(angle);
        if (std::abs(c) < std::abs(s)) columnLineMeans(key, along, across, c / s, lineReach(c, s));
    }
    return {std::move(along), std::move(across)};
}

// Where a column (or row) of the photo reads the measured shapes: the two
// neighbouring columns of the copy and the share of the second, worked out
// once for all the marks in it.
struct ShapesAxis {
    int i, i1;
    float t;
};
ShapesAxis shapesAxis(int x, double origin, double scale, int size) {
    const double f = std::clamp((x + 0.5 - origin) * scale - 0.5, 0.0, size - 1.0);
    const int i = std::min(static_cast<int>(f), std::max(size - 2, 0));
    return {i, std::min(i + 1, size - 1), float(f - i)};
}

// The mark v at the photo's pixel in column ax and row ay as the measured
// shapes keep it.
float lone(const MarkShapes& m, const ShapesAxis& ax, const ShapesAxis& ay, float v) {
    const int i = ax.i, i1 = ax.i1;
    const float tx = ax.t, ty = ay.t;
    const auto at = [&](const std::vector<float>& p) {
        const float* r0 = p.data() + std::size_t(ay.i) * m.width;
        const float* r1 = p.data() + std::size_t(ay.i1) * m.width;
        return (r0[i] * (1 - tx) + r0[i1] * tx) * (1 - ty) + (r1[i] * (1 - tx) + r1[i1] * tx) * ty;
    };
    return Kernels::loneMarkOf(v, at(m.line), at(m.crowd), 0.06f);
}

}  // namespace

Image lineMeasure(const Image& key, double reach) {
    if (!key || key.extent().isInfinite() || !(reach > 0)) return {};
    const int margin = static_cast<int>(std::ceil(reach)) + 2;
    const imaging::RegionKernel kernel("lineMeasure", 1, [reach, margin](const Sampler* in, Pixel* out,
                                                                         std::ptrdiff_t stride, const IRect& A) {
        const IRect M = A.outset(margin, margin);
        Plane marks(M);
        imaging::parallelFor(M.y0(), M.y1(), 16, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = M.x0(); x < M.x1(); ++x) marks.row(y)[x - M.x] = clampedPixel(in[0], x, y).r;
        });
        const Extremes e = directionalMeans(marks, A, reach);
        imaging::parallelFor(A.y0(), A.y1(), 16, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                Pixel* o = out + static_cast<std::ptrdiff_t>(y - A.y) * stride;
                const float *hi = e.along.row(y), *lo = e.across.row(y);
                for (int x = 0; x < A.w; ++x) {
                    const float v = Kernels::lineKeyOf(hi[x], lo[x]);
                    o[x] = Pixel{v, v, v, 1};
                }
            }
        });
    });
    return kernel.apply(key.extent(), {key}, [margin](int, const Rect& d) { return d.outsetBy(margin); });
}

namespace {

// How far markKey reads: its luminance's blur, and its opening (closing)
// worked out on a copy reduced by q. The blurred luminance holds nothing
// finer than its blur: a blur of 1.5 q or more loses nothing to the copy,
// at a q-th of the radius (an eighth of the work at q = 2). A preview's blur
// is below that and keeps every pixel.
struct KeyReach {
    int q, rq, bs, reach;
    double Rq;
};
KeyReach keyReachOf(const MarkPass& p) {
    const int q = std::max(1, static_cast<int>(std::floor(p.s / 1.5)));
    const double Rq = p.R / q;
    const int rq = static_cast<int>(std::floor(Rq)), bs = reachOf(p.s);
    return {q, rq, bs, (2 * rq + 3) * q + bs, Rq};
}

// A row's key from its luminance l and that of its surroundings u, many
// pixels at once where the processor can.
__attribute__((target_clones("avx2", "default"))) void brightKeys(const float* __restrict l,
                                                                  const float* __restrict u, float* __restrict o,
                                                                  int n, float floor, float level) {
    for (int x = 0; x < n; ++x) o[x] = Kernels::brightKeyOf(l[x], u[x], 6, floor, level);
}
__attribute__((target_clones("avx2", "default"))) void darkKeys(const float* __restrict l, const float* __restrict u,
                                                                float* __restrict o, int n, float floor,
                                                                float level) {
    for (int x = 0; x < n; ++x) o[x] = Kernels::darkKeyOf(l[x], u[x], 6, floor, 10, level);
}

// Each of n sums widened by the q neighbouring values of r under it, in
// their order (a cell's sum taken as pixel by pixel, many cells at once).
__attribute__((target_clones("avx512f", "avx2", "default"))) void addCellRow(float* __restrict sum,
                                                                             const float* __restrict r, int n, int q) {
    if (q == 1) {
        for (int i = 0; i < n; ++i) sum[i] += r[i];
    } else if (q == 2) {
        for (int i = 0; i < n; ++i) sum[i] = (sum[i] + r[2 * i]) + r[2 * i + 1];
    } else if (q == 3) {
        for (int i = 0; i < n; ++i) sum[i] = ((sum[i] + r[3 * i]) + r[3 * i + 1]) + r[3 * i + 2];
    } else {
        for (int i = 0; i < n; ++i)
            for (int dx = 0; dx < q; ++dx) sum[i] += r[i * q + dx];
    }
}

// Each of n cells raised to the largest of the g neighbouring values of r
// under it, in their order.
__attribute__((target_clones("avx512f", "avx2", "default"))) void poolCellRow(float* __restrict d,
                                                                              const float* __restrict r, int n, int g) {
    if (g == 1) {
        for (int i = 0; i < n; ++i) d[i] = std::max(d[i], r[i]);
    } else if (g == 2) {
        for (int i = 0; i < n; ++i) d[i] = std::max(std::max(d[i], r[2 * i]), r[2 * i + 1]);
    } else {
        for (int i = 0; i < n; ++i)
            for (int dx = 0; dx < g; ++dx) d[i] = std::max(d[i], r[i * g + dx]);
    }
}

// What working out one row of a key needs of its own.
struct KeyRowScratch {
    std::vector<float> mixed, under;
};

// The key of `in` over A (in reads at least A grown by the reach, or to the
// frame's edge), handed to use(keyRow, scratch) as a way to work out its
// rows: keyRow(y, o, s) writes row y to o (A.w values), with the scratch
// scratch() made for the thread that asks.
template <class Use>
void keyRowsOver(const InputRows& in, const IRect& A, const MarkPass& p, const KeyReach& k, const Use& use) {
    const int q = k.q, rq = k.rq, bs = k.bs;
    const double Rq = k.Rq;
    // The reduced cells under A with one more around for the bilinear
    // read, and those the two morphologies read.
    const IRect C = IRect::fromEdges(floorDiv(A.x0(), q) - 1, floorDiv(A.y0(), q) - 1, floorDiv(A.x1() - 1, q) + 2,
                                     floorDiv(A.y1() - 1, q) + 2);
    const IRect C1 = C.outset(rq, rq), C3 = C1.outset(rq, rq);
    const IRect S{C3.x * q, C3.y * q, C3.w * q, C3.h * q}, L = S.outset(bs, bs);
    // The luminance is worked out row by row as the blur reads it.
    const IRect& held = in.held();
    const int hx0 = std::clamp(L.x0(), held.x0(), held.x1()), hx1 = std::clamp(L.x1(), hx0, held.x1());
    const std::optional<Plane> soft = blurredRows(
        [&](int y, int from, int to, float* scratch) {
            // As clampedPixel reads: the row's own pixels where it holds
            // them, its edge pixels beyond (which then lie in the stretch
            // read).
            const int lo = std::clamp(from, held.x0(), held.x1() - 1), hi = std::clamp(to, lo + 1, held.x1());
            const Pixel* row = in.row(std::clamp(y, held.y0(), held.y1() - 1), lo, hi - lo) - (lo - held.x);
            const int a = std::clamp(hx0, from, to), b = std::clamp(hx1, a, to);
            float* o = scratch - from;
            if (from < a) {
                const float first = imaging::luminance(row[0]);
                for (int x = from; x < a; ++x) o[x] = first;
            }
            for (int x = a; x < b; ++x) o[x] = imaging::luminance(row[x - held.x]);
            if (b < to) {
                const float last = imaging::luminance(row[held.w - 1]);
                for (int x = b; x < to; ++x) o[x] = last;
            }
            return scratch;
        },
        S, p.s, in);
    std::optional<Plane> around;
    {
        Plane cells(C3);
        const float inv = 1.0f / float(q * q);
        imaging::parallelFor(C3.y0(), C3.y1(), 8, [&](int j0, int j1) {
            for (int j = j0; j < j1; ++j) {
                float* c = cells.row(j);
                std::fill(c, c + C3.w, 0.0f);
                for (int dy = 0; dy < q; ++dy) addCellRow(c, soft->row(j * q + dy) + (C3.x * q - S.x), C3.w, q);
                for (int i = 0; i < C3.w; ++i) c[i] *= inv;
            }
        });
        // An opening takes the bright marks away, a closing the dark ones.
        around.emplace(morphed(morphed(cells, C1, Rq, !p.bright), C, Rq, p.bright));
    }
    // The shapes still being measured are waited for only now, once the
    // blur and morphology, which do not read them, are done.
    std::shared_ptr<const MarkShapes> shapes = p.shapes;
    if (!shapes && p.shapesLater.valid()) {
        shapes = p.shapesLater.get();
        if (!shapes) throw std::bad_alloc();
    }
    // Where each column reads the reduced cells, the same on every row.
    std::vector<int> cellOf(A.w);
    std::vector<float> towardNext(A.w);
    for (int x = 0; x < A.w; ++x) {
        const float fx = (A.x + x + 0.5f) / q - 0.5f;
        cellOf[x] = static_cast<int>(std::floor(fx)) - C.x;
        towardNext[x] = fx - std::floor(fx);
    }
    std::vector<ShapesAxis> shapesColumns;
    if (shapes) {
        shapesColumns.resize(A.w);
        for (int x = 0; x < A.w; ++x) shapesColumns[x] = shapesAxis(A.x + x, shapes->x, shapes->scale, shapes->width);
    }
    const auto scratch = [&] { return KeyRowScratch{std::vector<float>(C.w), std::vector<float>(A.w)}; };
    // The two rows of cells around a row mixed once for all its pixels,
    // then each pixel between its two columns of them.
    const auto keyRow = [&](int y, float* o, KeyRowScratch& s) {
        std::vector<float>& mixed = s.mixed;
        std::vector<float>& under = s.under;
        {
            const float* l = soft->row(y) + (A.x - S.x);
            const float fy = (y + 0.5f) / q - 0.5f;
            const int j = static_cast<int>(std::floor(fy));
            const float ty = fy - j;
            const float *u0 = around->row(j), *u1 = around->row(j + 1);
            for (int i = 0; i < C.w; ++i) mixed[i] = u0[i] * (1 - ty) + u1[i] * ty;
            const float* m = mixed.data();
            // The surroundings at each pixel of the row, then its key
            // without a branch in it, then the few marks in it kept or
            // dropped by their shapes.
            for (int x = 0; x < A.w; ++x) {
                const int i = cellOf[x];
                const float tx = towardNext[x];
                under[x] = m[i] * (1 - tx) + m[i + 1] * tx;
            }
            if (p.bright) brightKeys(l, under.data(), o, A.w, p.floor, p.level);
            else darkKeys(l, under.data(), o, A.w, p.floor, p.level);
            if (shapes) {
                const ShapesAxis ay = shapesAxis(y, shapes->y, shapes->scale, shapes->height);
                for (int x = 0; x < A.w; ++x)
                    if (o[x] > 0) o[x] = lone(*shapes, shapesColumns[x], ay, o[x]);
            }
        }
    };
    use(keyRow, scratch);
}

// The key of `in` over A as a plane.
Plane keyOver(const InputRows& in, const IRect& A, const MarkPass& p, const KeyReach& k) {
    Plane key(A);
    keyRowsOver(in, A, p, k, [&](const auto& keyRow, const auto& scratch) {
        imaging::parallelFor(A.y0(), A.y1(), 16, [&](int y0, int y1) {
            KeyRowScratch s = scratch();
            for (int y = y0; y < y1; ++y) keyRow(y, key.row(y), s);
        });
    });
    return key;
}

}  // namespace

Image markKey(const Image& image, const MarkPass& p) {
    if (!image || image.extent().isInfinite()) return {};
    const KeyReach k = keyReachOf(p);
    const imaging::RegionKernel kernel("markKey", 1, [p, k](const Sampler* in, Pixel* out, std::ptrdiff_t stride,
                                                          const IRect& A) {
        const Plane key = keyOver(InputRows(in[0]), A, p, k);
        imaging::parallelFor(A.y0(), A.y1(), 16, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                Pixel* o = out + static_cast<std::ptrdiff_t>(y - A.y) * stride;
                const float* v = key.row(y);
                for (int x = 0; x < A.w; ++x) o[x] = Pixel{v[x], v[x], v[x], 1};
            }
        });
    });
    return kernel.apply(image.extent(), {image}, [reach = k.reach](int, const Rect& d) { return d.outsetBy(reach); });
}

namespace {

// How a fill reads around each pixel, from the mark radius R.
struct FillReach {
    double grow, feather = 0.8, fillSigma;
    int gi, fr;
    // The fill's wide blur runs on a copy reduced by f, at about 5 pixels.
    int f;
    double reducedSigma;
    int Mf;
    // The nearby patch whose grain a fill borrows, in whole pixels.
    int ox, oy;
    // The key grown: on a wide grow, the largest of each gq × gq cell grown
    // by a gq-th of the radius and one cell more, so it covers at least what
    // the grow at full size would.
    int gq;
    double cellGrow;
    int cg;
    // How far around a pixel the key is read.
    int keyReach;
};
FillReach fillReachOf(double R) {
    FillReach r;
    r.grow = std::max(0.4 * R, 1.5), r.fillSigma = 1.5 * R + 1;
    r.gi = static_cast<int>(std::floor(r.grow)), r.fr = reachOf(r.feather);
    r.f = std::max(1, static_cast<int>(std::floor(r.fillSigma / 5)));
    r.reducedSigma = r.fillSigma / r.f;
    r.Mf = reachOf(r.fillSigma) + 2 * r.f;
    const double off = 2.5 * R + 2;
    r.ox = static_cast<int>(std::lround(off)), r.oy = static_cast<int>(std::lround(0.6 * off));
    r.gq = std::max(1, r.gi / 8);
    r.cellGrow = r.gq == 1 ? r.grow : r.grow / r.gq + 1;
    r.cg = static_cast<int>(std::floor(r.cellGrow));
    r.keyReach = r.Mf + r.fr + (r.cg + 1) * r.gq;
    return r;
}

// The cells the fill of A grows its key on: the key grown for A's fill
// reads them over CG, and they read the key through keyAt(x, y) over A grown
// by keyReach (clamped to what holds it).
struct FillCells {
    IRect U, G, CG;
};
FillCells fillCellsOf(const IRect& A, const FillReach& fp) {
    const IRect U = A.outset(fp.Mf, fp.Mf), G = U.outset(fp.fr, fp.fr);
    return {U, G,
            IRect::fromEdges(floorDiv(G.x0(), fp.gq), floorDiv(G.y0(), fp.gq), floorDiv(G.x1() - 1, fp.gq) + 1,
                             floorDiv(G.y1() - 1, fp.gq) + 1)};
}
// The cells a fill of A reads its grown key from (pooledKey's rectangle).
IRect keyCellsOf(const IRect& A, const FillReach& fp) { return fillCellsOf(A, fp).CG.outset(fp.cg, fp.cg); }
// Rows [j0, j1) of `pooled`: the largest of the key under each cell, the
// key read clamped to K, its row y at rowOf(y) with a value every `step`
// floats from K's first column. A row of cells at a time, from the rows
// under it, with the columns each cell reads clamped once for all of them.
template <int step, class RowOf>
void poolKeyRows(const RowOf& rowOf, const IRect& K, Plane& pooled, int j0, int j1, int gq) {
    const IRect& CK = pooled.rect;
    std::vector<int> column(std::size_t(CK.w) * gq);
    for (int c = 0; c < CK.w * gq; ++c) column[c] = step * (std::clamp(CK.x * gq + c, K.x0(), K.x1() - 1) - K.x);
    imaging::parallelFor(j0, j1, 8, [&](int a, int b) {
        std::vector<const float*> rows(gq);
        for (int j = a; j < b; ++j) {
            for (int dy = 0; dy < gq; ++dy) rows[dy] = rowOf(std::clamp(j * gq + dy, K.y0(), K.y1() - 1));
            float* d = pooled.row(j);
            if (gq == 1) {
                for (int i = 0; i < CK.w; ++i) d[i] = std::max(0.0f, rows[0][column[i]]);
                continue;
            }
            for (int i = 0; i < CK.w; ++i) {
                const int* cols = column.data() + std::size_t(i) * gq;
                float v = 0;
                for (int dy = 0; dy < gq; ++dy)
                    for (int dx = 0; dx < gq; ++dx) v = std::max(v, rows[dy][cols[dx]]);
                d[i] = v;
            }
        }
    });
}
// From the red of the pixels a sampler holds, over a fill of A.
std::shared_ptr<const Plane> pooledKey(const Sampler& key, const IRect& A, const FillReach& fp) {
    auto pooled = std::make_shared<Plane>(keyCellsOf(A, fp));
    const IRect& K = key.region();
    poolKeyRows<4>([&key, &K](int y) { return &key.pixels(K.x, y)->r; }, K, *pooled, pooled->rect.y0(),
                   pooled->rect.y1(), fp.gq);
    return pooled;
}

// A fill's sums of the clean pixels over the rows of cells whose pixels
// are all its own (no edge of its reach or of the frame clamps them), for
// the band after to take rather than sum again: the cells lie on a grid
// fixed to the frame, and bands of one render read the same photo.
struct CellSums {
    int gx0 = 0, nw = 0, f = 0;
    int first = 0;  // the grid's row of the first held (its pixels from first·f)
    std::vector<cv::Vec4f> rows;
    int count() const { return nw > 0 ? static_cast<int>(rows.size() / nw) : 0; }
};

// The fill of A: `base` read over A grown by Mf, the key's cells as
// pooledKey made them (let go of as soon as they are grown, unless kept
// elsewhere). The rows of cells `last` holds are taken from it; where
// `keep` is given, this fill's own are left in it.
void fillOver(const InputRows& base, std::shared_ptr<const Plane> pooledCells, Pixel* out, std::ptrdiff_t stride,
              const IRect& A, const FillReach& fp, const CellSums* last = nullptr,
              std::shared_ptr<const CellSums>* keep = nullptr, Lent* lent = nullptr) {
    const int f = fp.f, ox = fp.ox, oy = fp.oy, gq = fp.gq;
    const double feather = fp.feather, reducedSigma = fp.reducedSigma;
    constexpr float kGrain = 0.08f;
    constexpr int kPatchReach = 4;  // of the patch's own blur, 1.2
    const auto [U, G, CG] = fillCellsOf(A, fp);
    // The key's cells grown, then brought to full size row by row as the
    // feather reads them: neither is read once the copy to `out` begins
    // (lent memory is written over by it).
    const Plane m = [&] {
        const std::shared_ptr<const Plane> grownCells = [&] {
            const std::shared_ptr<const Plane> pooled = std::move(pooledCells);
            std::shared_ptr<Plane> grown = planeIn(CG, lent);
            morphInto(*pooled, *grown, fp.cellGrow, true);
            return grown;
        }();
        return blurredRows(
            [&](int y, int from, int to, float* scratch) {
                // Each cell's value over the gq pixels it covers.
                const float* c = grownCells->row(floorDiv(y, gq)) - CG.x;
                float* o = scratch - from;
                int x = from;
                for (int i = floorDiv(x, gq); x < to; ++i) {
                    const float v = c[i];
                    for (const int e = std::min(to, (i + 1) * gq); x < e; ++x) o[x] = v;
                }
                return scratch;
            },
            U, feather);
    }();
    std::vector<char> marked(A.h, 0);
    std::atomic<bool> any{false};
    imaging::parallelFor(A.y0(), A.y1(), 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const float* r = m.row(y) + (A.x - U.x);
            if (std::any_of(r, r + A.w, [](float v) { return v > 0; })) marked[y - A.y] = 1, any = true;
        }
    });
    const auto copyRow = [&](int y, const Pixel* row) {
        std::copy(row, row + A.w, out + static_cast<std::ptrdiff_t>(y - A.y) * stride);
    };
    if (!any) {
        imaging::parallelFor(A.y0(), A.y1(), 16, [&](int y0, int y1) {
            base.beginTask();
            for (int y = y0; y < y1; ++y) copyRow(y, base.row(y, A.x, A.w));
        });
        return;
    }
    // The clean pixels (times how clean they are) and their weight,
    // averaged f × f on a grid that does not move with the rectangle,
    // then blurred.
    const int gx0 = floorDiv(U.x0(), f) * f, gy0 = floorDiv(U.y0(), f) * f;
    const int nw = (U.x1() - gx0 + f - 1) / f, nh = (U.y1() - gy0 + f - 1) / f;
    cv::Mat sums(nh, nw, CV_32FC4), wide(nh, nw, CV_32FC4);
    // The columns each cell reads, from the left of U and of what base
    // holds (clamped to each as clampedPixel clamps), the same on every row.
    const IRect& held = base.held();
    // The rows of cells whose pixels are all inside U and what base holds.
    const int yIn0 = std::max(U.y0(), held.y0()), yIn1 = std::min(U.y1(), held.y1());
    const int whole0 = std::min(nh, (yIn0 - gy0 + f - 1) / f), whole1 = std::max(whole0, (yIn1 - gy0) / f);
    const int gridRow = gy0 / f;
    const bool sameGrid = last && last->gx0 == gx0 && last->nw == nw && last->f == f;
    const auto taken = [&](int j) -> const cv::Vec4f* {
        if (!sameGrid || j < whole0 || j >= whole1) return nullptr;
        const int at = gridRow + j - last->first;
        return at >= 0 && at < last->count() ? last->rows.data() + std::size_t(at) * nw : nullptr;
    };
    std::vector<int> inU(std::size_t(nw) * f), inBase(inU.size());
    for (std::size_t c = 0; c < inU.size(); ++c) {
        const int x = std::clamp(gx0 + int(c), U.x0(), U.x1() - 1);
        inU[c] = x - U.x, inBase[c] = std::clamp(x, held.x0(), held.x1() - 1) - held.x;
    }
    // A cell's f rows are taken one after the other, each row across all
    // the cells (each cell's sums still taken in the order of its pixels:
    // row by row, each from left to right). A pixel's four sums go at once,
    // its weight as a fourth channel of 1. The pixels of each row inside A
    // are copied to the output as it is read: the fill then writes only its
    // marks, and the photo is read once here rather than again for a copy
    // of its own.
    imaging::parallelFor(0, nh, 4, [&](int j0, int j1) {
        base.beginTask();
        std::vector<Floats4> s(nw);
        for (int j = j0; j < j1; ++j) {
            // The rows of A under this row of cells (each row of A lies
            // under one, U holding A well inside it).
            const int ya = std::max(A.y0(), gy0 + j * f), yb = std::min(A.y1(), gy0 + j * f + f);
            if (const cv::Vec4f* done = taken(j)) {
                std::copy(done, done + nw, sums.ptr<cv::Vec4f>(j));
                for (int y = ya; y < yb; ++y) copyRow(y, base.row(y, A.x, A.w));
                continue;
            }
            std::fill(s.begin(), s.end(), Floats4{0, 0, 0, 0});
            for (int dy = 0; dy < f; ++dy) {
                const int y = std::clamp(gy0 + j * f + dy, U.y0(), U.y1() - 1);
                const float* mRow = m.row(y);
                // A row of A read over A's own columns is read into the output.
                const int ry = gy0 + j * f + dy;
                const bool inA = ry >= ya && ry < yb;
                Pixel* into = inA && held.x == A.x && held.w == A.w ? out + static_cast<std::ptrdiff_t>(ry - A.y) * stride
                                                                   : nullptr;
                const Pixel* bRow = base.row(std::clamp(y, held.y0(), held.y1() - 1), held.x, held.w, into);
                for (int i = 0; i < nw; ++i) {
                    Floats4 v = s[i];
                    const int* cu = inU.data() + std::size_t(i) * f;
                    const int* cb = inBase.data() + std::size_t(i) * f;
                    for (int dx = 0; dx < f; ++dx) {
                        const float keep = 1 - std::clamp(mRow[cu[dx]], 0.0f, 1.0f);
                        const Pixel& p = bRow[cb[dx]];
                        v += Floats4{p.r, p.g, p.b, 1.0f} * keep;
                    }
                    s[i] = v;
                }
                if (inA && bRow != into) copyRow(ry, bRow + (A.x - held.x));
            }
            cv::Vec4f* cell = sums.ptr<cv::Vec4f>(j);
            for (int i = 0; i < nw; ++i) {
                const Floats4 v = s[i] * (1.0f / float(f * f));
                cell[i] = cv::Vec4f(v[0], v[1], v[2], v[3]);
            }
        }
    });
    if (keep && whole0 < whole1) {
        auto mine = std::make_shared<CellSums>();
        mine->gx0 = gx0, mine->nw = nw, mine->f = f, mine->first = gridRow + whole0;
        mine->rows.resize(std::size_t(whole1 - whole0) * nw);
        for (int j = whole0; j < whole1; ++j)
            std::copy(sums.ptr<cv::Vec4f>(j), sums.ptr<cv::Vec4f>(j) + nw,
                      mine->rows.data() + std::size_t(j - whole0) * nw);
        *keep = std::move(mine);
    }
    const int taps = 2 * reachOf(reducedSigma) + 1;
    imaging::parallelFor(0, nh, 32, [&](int j0, int j1) {
        cv::Mat dst = wide.rowRange(j0, j1);
        cv::GaussianBlur(sums.rowRange(j0, j1), dst, cv::Size(taps, taps), reducedSigma, reducedSigma,
                         cv::BORDER_REPLICATE);
    });
    // The fill at a pixel: the blurred cells read bilinearly, where a row
    // and a column read them worked out once for each (cellsRow, columns),
    // not at every pixel.
    struct CellsAt {
        int i, i1;
        float t;
    };
    std::vector<CellsAt> columns(A.w);
    for (int c = 0; c < A.w; ++c) {
        const float fx = std::clamp((A.x + c + 0.5f - gx0) / f - 0.5f, 0.0f, float(nw - 1));
        const int i = std::min(int(fx), nw - 2 < 0 ? 0 : nw - 2);
        columns[c] = {i, std::min(i + 1, nw - 1), nw > 1 ? fx - i : 0};
    }
    struct CellsRow {
        const cv::Vec4f *r0, *r1;
        float ty;
    };
    const auto cellsRow = [&](int y) {
        const float fy = std::clamp((y + 0.5f - gy0) / f - 0.5f, 0.0f, float(nh - 1));
        const int j = std::min(int(fy), nh - 2 < 0 ? 0 : nh - 2);
        return CellsRow{wide.ptr<cv::Vec4f>(j), wide.ptr<cv::Vec4f>(std::min(j + 1, nh - 1)), nh > 1 ? fy - j : 0};
    };
    const auto filledAt = [&](const CellsAt& at, const CellsRow& row) {
        const int i = at.i, i1 = at.i1;
        const float tx = at.t, ty = row.ty;
        const cv::Vec4f *r0 = row.r0, *r1 = row.r1;
        const cv::Vec4f v = (r0[i] * (1 - tx) + r0[i1] * tx) * (1 - ty) + (r1[i] * (1 - tx) + r1[i1] * tx) * ty;
        const float d = std::max(v[3], 0.002f);
        return Pixel{v[0] / d, v[1] / d, v[2] / d, 1};
    };
    const std::vector<float> patchWeights = imaging::detail::gaussianWeights(1.2, kPatchReach);
    constexpr int kBlock = 16;
    imaging::parallelFor(0, (A.h + kBlock - 1) / kBlock, 1, [&](int b0, int b1) {
        base.beginTask();
        std::vector<Pixel> patch, across, soft;
        for (int b = b0; b < b1; ++b) {
            const int y0 = A.y0() + b * kBlock, y1 = std::min(A.y1(), y0 + kBlock);
            if (std::none_of(marked.begin() + (y0 - A.y), marked.begin() + (y1 - A.y), [](char c) { return c; }))
                continue;
            // The marked columns of each stretch of kTile columns of the
            // rows are filled over the copy the sums made: only their
            // patches are blurred, not every column between a row's first
            // mark and its last.
            constexpr int kTile = 64;
            for (int t0 = 0; t0 < A.w; t0 += kTile) {
                const int t1 = std::min(A.w, t0 + kTile);
                int c0 = t1, c1 = t0;
                for (int y = y0; y < y1; ++y) {
                    const float* mr = m.row(y) + (A.x - U.x);
                    int a = t0, e = t1;
                    while (a < e && !(mr[a] > 0)) ++a;
                    while (e > a && !(mr[e - 1] > 0)) --e;
                    if (a < e) c0 = std::min(c0, a), c1 = std::max(c1, e);
                }
                if (c0 >= c1) continue;
                // The patch (x − ox, y + oy) under them, and its blur.
                const int rows = y1 - y0, cw = c1 - c0, pw = cw + 2 * kPatchReach, ph = rows + 2 * kPatchReach;
                patch.resize(std::size_t(pw) * ph), across.resize(std::size_t(cw) * ph),
                    soft.resize(std::size_t(cw) * rows);
                const int px0 = A.x + c0 - kPatchReach - ox;
                // As clampedPixel reads, a row at a time: the columns held
                // copied, its edge pixels repeated beyond them (those read
                // lie in the patch's columns clamped to what is held).
                const int ca = std::clamp(held.x0() - px0, 0, pw), cb = std::clamp(held.x1() - px0, ca, pw);
                const int lo = std::clamp(px0, held.x0(), held.x1() - 1), hi = std::clamp(px0 + pw, lo + 1, held.x1());
                for (int r = 0; r < ph; ++r) {
                    const int y = std::clamp(y0 - kPatchReach + r + oy, held.y0(), held.y1() - 1);
                    const Pixel* row = base.row(y, lo, hi - lo) - (lo - held.x);
                    Pixel* d = &patch[std::size_t(r) * pw];
                    std::fill(d, d + ca, row[0]);
                    std::copy(row + (px0 + ca - held.x), row + (px0 + cb - held.x), d + ca);
                    std::fill(d + cb, d + pw, row[held.w - 1]);
                }
                // Its four channels blurred together as rows of floats.
                const float* taps[2 * kPatchReach + 1];
                for (int r = 0; r < ph; ++r) {
                    const float* row = &patch[std::size_t(r) * pw].r;
                    for (int k = 0; k <= 2 * kPatchReach; ++k) taps[k] = row + 4 * k;
                    imaging::detail::gaussianTaps(taps, kPatchReach, patchWeights.data(),
                                                  &across[std::size_t(r) * cw].r, 4 * cw);
                }
                for (int r = 0; r < rows; ++r) {
                    for (int k = 0; k <= 2 * kPatchReach; ++k) taps[k] = &across[std::size_t(r + k) * cw].r;
                    imaging::detail::gaussianTaps(taps, kPatchReach, patchWeights.data(), &soft[std::size_t(r) * cw].r,
                                                  4 * cw);
                }
                // Each pixel's own value is the one the sums copied over.
                for (int y = y0; y < y1; ++y) {
                    Pixel* o = out + static_cast<std::ptrdiff_t>(y - A.y) * stride;
                    const float* mr = m.row(y) + (A.x - U.x);
                    const CellsRow cells = cellsRow(y);
                    for (int c = c0; c < c1; ++c) {
                        const float k = std::clamp(mr[c], 0.0f, 1.0f);
                        if (k <= 0) continue;
                        // Only the clean part of the patch lends its grain: a
                        // long mark lying along the shift sits under its own
                        // patch, and its bright core between darker flanks
                        // would come back as a faint line.
                        const float keepThere = 1 - std::clamp(m.at(A.x + c - ox, y + oy), 0.0f, 1.0f);
                        const Pixel& sp = patch[std::size_t(y - y0 + kPatchReach) * pw + c - c0 + kPatchReach];
                        const Pixel& ss = soft[std::size_t(y - y0) * cw + c - c0];
                        const Pixel fill = filledAt(columns[c], cells);
                        const auto grain = [&](float low, float p, float q) {
                            return std::max(low + std::clamp(keepThere * (p - q), -kGrain, kGrain), 0.0f);
                        };
                        const Pixel g{grain(fill.r, sp.r, ss.r), grain(fill.g, sp.g, ss.g), grain(fill.b, sp.b, ss.b), 1};
                        const Pixel own = o[c];
                        o[c] = own + (g - own) * k;
                    }
                }
            }
        }
    });
}


}  // namespace

Image fillKeyedMarks(const Image& image, const Image& key, double R) {
    if (!image || !key || image.extent().isInfinite()) return {};
    const FillReach fp = fillReachOf(R);
    const imaging::RegionKernel kernel("fillMarks", 2, [fp](const Sampler* in, Pixel* out, std::ptrdiff_t stride,
                                                          const IRect& A) {
        fillOver(InputRows(in[0]), pooledKey(in[1], A, fp), out, stride, A, fp);
    });
    return kernel.apply(image.extent(), {image, key}, [Mf = fp.Mf, keyReach = fp.keyReach](int i, const Rect& d) {
        return d.outsetBy(i == 0 ? Mf : keyReach);
    });
}

namespace {

// What the bands of one render of a pass share: the key's cells the band
// before worked out. A band's fill reads the key far beyond its own rows,
// over much of the band before's (and the next's), and those rows are taken
// from it rather than found again.
struct LastCells {
    std::mutex lock;
    std::shared_ptr<const Plane> cells;
    // And the sums of the clean pixels its fill worked out.
    std::shared_ptr<const CellSums> sums;
};

// Rows [j0, j1) of `pooled` as poolKeyRows makes them from the key of `in`
// over K, each cell's rows of the key worked out as it is pooled: the key
// is never held at full size (a frame of floats written and read again).
void pooledKeyOver(const InputRows& in, const IRect& K, const MarkPass& p, const KeyReach& k, Plane& pooled, int j0,
                   int j1, int gq) {
    const IRect& CK = pooled.rect;
    std::vector<int> column(std::size_t(CK.w) * gq);
    for (int c = 0; c < CK.w * gq; ++c) column[c] = std::clamp(CK.x * gq + c, K.x0(), K.x1() - 1) - K.x;
    // The cells [inLo, inHi) read K's own columns, from `first` on; those
    // outside read some clamped to its edges.
    const int first = CK.x * gq - K.x;
    int inLo = 0, inHi = CK.w;
    while (inLo < CK.w && first + inLo * gq < 0) ++inLo;
    while (inHi > inLo && first + inHi * gq > K.w) --inHi;
    keyRowsOver(in, K, p, k, [&](const auto& keyRow, const auto& scratch) {
        imaging::parallelFor(j0, j1, 8, [&](int a, int b) {
            KeyRowScratch s = scratch();
            std::vector<float> rows(std::size_t(gq) * K.w);
            for (int j = a; j < b; ++j) {
                // The rows under the cell, clamped to K: the same row
                // counted twice leaves the largest as it is.
                const int lo = std::clamp(j * gq, K.y0(), K.y1() - 1), hi = std::clamp(j * gq + gq - 1, K.y0(), K.y1() - 1);
                for (int y = lo; y <= hi; ++y) keyRow(y, rows.data() + std::size_t(y - lo) * K.w, s);
                float* d = pooled.row(j);
                const auto clamped = [&](int i) {
                    const int* cols = column.data() + std::size_t(i) * gq;
                    float v = 0;
                    for (int y = lo; y <= hi; ++y) {
                        const float* r = rows.data() + std::size_t(y - lo) * K.w;
                        for (int dx = 0; dx < gq; ++dx) v = std::max(v, r[cols[dx]]);
                    }
                    d[i] = v;
                };
                for (int i = 0; i < inLo; ++i) clamped(i);
                std::fill(d + inLo, d + inHi, 0.0f);
                for (int y = lo; y <= hi; ++y)
                    poolCellRow(d + inLo, rows.data() + std::size_t(y - lo) * K.w + (first + inLo * gq), inHi - inLo,
                                gq);
                for (int i = inHi; i < CK.w; ++i) clamped(i);
            }
        });
    });
}

// The key's cells a fill of A reads, those rows of `last` holds (the same
// columns) copied from it and the rest found: the key over the rows under
// them (in reads them grown by the key's reach), each pixel as keyOver
// finds it over any rectangle that holds it, clamped at the frame's edges.
std::shared_ptr<const Plane> keyCellsFor(const InputRows& in, const IRect& A, const IRect& frame, const MarkPass& p,
                                         const KeyReach& k, const FillReach& fp, std::shared_ptr<const Plane> last,
                                         Lent* lent) {
    const IRect K = A.outset(fp.keyReach, fp.keyReach).intersected(frame);
    const IRect CK = keyCellsOf(A, fp);
    // The rows taken from the band before, copied out of it at once so that
    // no more of it than they are is held while the key is found.
    int r0 = CK.y1(), r1 = CK.y1();
    std::optional<Plane> kept;
    if (last && last->rect.x == CK.x && last->rect.w == CK.w) {
        r0 = std::max(CK.y0(), last->rect.y0()), r1 = std::min(CK.y1(), last->rect.y1());
        if (r0 < r1) {
            kept.emplace(IRect{CK.x, r0, CK.w, r1 - r0});
            imaging::parallelFor(r0, r1, 64, [&](int a, int b) {
                for (int j = a; j < b; ++j) std::copy(last->row(j), last->row(j) + CK.w, kept->row(j));
            });
        } else {
            r0 = r1 = CK.y1();
        }
    }
    last.reset();
    // Made once the first key is found and its own planes let go of.
    std::shared_ptr<Plane> cells;
    const auto made = [&] {
        if (!cells) cells = planeIn(CK, lent);
        return cells.get();
    };
    // The key is found a stretch of rows at a time: over a whole frame its
    // blurred luminance and full-size key would each be a frame of floats
    // held at once. A stretch repeats the reach of its key around it, a
    // sixteenth of its rows at most, and the stretches of a run are made
    // alike in height: a short last one would repeat the reach over few rows.
    const int most = std::max(1, std::max(2048, 16 * k.reach) / fp.gq);
    const auto find = [&](int from, int to) {
        if (from >= to) return;
        const int count = (to - from + most - 1) / most, stretch = (to - from + count - 1) / count;
        for (int j0 = from; j0 < to; j0 += stretch) {
            const int j1 = std::min(to, j0 + stretch);
            // Rows outside the frame read its edge row.
            const int y0 = std::clamp(j0 * fp.gq, frame.y0(), frame.y1() - 1);
            const int y1 = std::clamp(j1 * fp.gq, y0 + 1, frame.y1());
            pooledKeyOver(in, IRect{K.x, y0, K.w, y1 - y0}, p, k, *made(), j0, j1, fp.gq);
        }
    };
    find(CK.y0(), r0);
    find(r1, CK.y1());
    if (kept) {
        Plane* c = made();
        imaging::parallelFor(r0, r1, 64, [&](int a, int b) {
            for (int j = a; j < b; ++j) std::copy(kept->row(j), kept->row(j) + CK.w, c->row(j));
        });
    }
    return cells;
}

}  // namespace

namespace {

// One rectangle of a pass, with the key's cells the band before left in
// `shared` (and this band's left there for the next).
void passOver(const InputRows& in, Pixel* out, std::ptrdiff_t stride, const IRect& A, const MarkPass& p,
              const KeyReach& k, const FillReach& fp, const IRect& frame, LastCells& shared) {
    std::shared_ptr<const Plane> last;
    std::shared_ptr<const CellSums> lastSums;
    {
        const std::lock_guard<std::mutex> hold(shared.lock);
        last = std::move(shared.cells);
        lastSums = std::move(shared.sums);
    }
    // Kept for a band to follow, unless this one reaches an edge of the
    // frame the band before did not (the last band) or both (no bands).
    const bool atEdge = A.y0() <= frame.y0() || A.y1() >= frame.y1();
    const bool lastBand = (A.y0() <= frame.y0() && A.y1() >= frame.y1()) || (atEdge && last);
    // The output, written only by the fill's copy, lends its memory to the
    // planes let go of before it (the key's cells only when no band after
    // this one reads them).
    Lent lent;
    if (stride == A.w) lent = {reinterpret_cast<float*>(out), std::size_t(A.area()) * 4};
    std::shared_ptr<const Plane> cells = keyCellsFor(in, A, frame, p, k, fp, std::move(last), lastBand ? &lent : nullptr);
    if (!lastBand) {
        const std::lock_guard<std::mutex> hold(shared.lock);
        shared.cells = cells;
    }
    std::shared_ptr<const CellSums> sums;
    fillOver(in, std::move(cells), out, stride, A, fp, lastSums.get(), lastBand ? nullptr : &sums, &lent);
    if (!lastBand) {
        const std::lock_guard<std::mutex> hold(shared.lock);
        shared.sums = std::move(sums);
    }
}

// A pass as a step of the render that reads its input a row at a time
// (InputRows): an input the renderer would hold as a frame only for the
// pass is worked out as the pass reads it.
class MarkPassNode final : public imaging::detail::Node {
public:
    MarkPassNode(const Image& image, const MarkPass& p, double R)
        : Node(image.extent(), {image.node()}), p_(p), k_(keyReachOf(p)), fp_(fillReachOf(R)),
          frame_(IRect::covering(image.extent())), reach_(std::max(fp_.Mf, fp_.keyReach + k_.reach)),
          shared_(std::make_shared<LastCells>()) {}
    imaging::detail::NodeKind kind() const override { return imaging::detail::NodeKind::Region; }
    const char* name() const override { return "markPass"; }
    IRect inputRoi(int, const IRect& out) const override {
        return IRect::covering(out.toRect().outsetBy(reach_)).intersected(inputs[0]->pixels);
    }
    bool streamsInput() const override { return true; }
    void computeRegionFromRows(const imaging::detail::RowSource& in, const imaging::detail::MutView& out,
                               const IRect& area) const override {
        Pixel* o = reinterpret_cast<Pixel*>(out.at(area.x0(), area.y0()));
        const std::ptrdiff_t stride = out.stride / 4;
        if (in.rect.empty()) {
            // Nothing of the input where the pass reads: transparent.
            for (int y = 0; y < area.h; ++y) std::fill(o + y * stride, o + y * stride + area.w, Pixel{});
            return;
        }
        passOver(InputRows(in), o, stride, area, p_, k_, fp_, frame_, *shared_);
    }

private:
    MarkPass p_;
    KeyReach k_;
    FillReach fp_;
    IRect frame_;
    int reach_;
    std::shared_ptr<LastCells> shared_;
};

}  // namespace

Image markPass(const Image& image, const MarkPass& p, double R) {
    if (!image || image.extent().isInfinite()) return {};
    return Image(std::make_shared<MarkPassNode>(image, p, R));
}

}  // namespace qf::Restorer
