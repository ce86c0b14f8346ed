#include "imaging/filters/GaussianKernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/Parallel.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Simd.h"

namespace qf::imaging::detail {

namespace {

// Below this sigma the direct convolution is both exact and cheap enough.
constexpr double kRecursiveFrom = 3.0;

// ---------------------------------------------------------------------------
// Deriche's fourth-order recursive Gaussian, in parallel form: two
// second-order sections running forward and two backward. Boundaries repeat
// the outermost sample (steady state), which is exact for clamped inputs and
// harmless for zero margins.

struct Section {
    float c0, c1;  // forward numerator
    float e1, e2;  // backward numerator
    float d1, d2;  // shared denominator
    float forwardGain, backwardGain;  // response to a constant input of 1
};

struct Deriche {
    Section s[2];
};

Deriche dericheCoefficients(double sigma) {
    const double a[2] = {1.680, -0.6803}, b[2] = {3.735, -0.2598};
    const double lambda[2] = {1.783, 1.723}, omega[2] = {0.6318, 1.997};
    double c0[2], c1[2], e1[2], e2[2], d1[2], d2[2];
    double total = 0;
    for (int k = 0; k < 2; ++k) {
        std::complex<double> p = std::exp(std::complex<double>(-lambda[k], omega[k]) / sigma);
        std::complex<double> beta(a[k] / 2, -b[k] / 2);
        c0[k] = 2 * beta.real();
        c1[k] = -2 * (beta * std::conj(p)).real();
        d1[k] = -2 * p.real();
        d2[k] = std::norm(p);
        e1[k] = c1[k] - c0[k] * d1[k];
        e2[k] = -c0[k] * d2[k];
        total += (c0[k] + c1[k] + e1[k] + e2[k]) / (1 + d1[k] + d2[k]);
    }
    Deriche d{};
    for (int k = 0; k < 2; ++k) {
        double den = 1 + d1[k] + d2[k];
        double n0 = c0[k] / total, n1 = c1[k] / total, m1 = e1[k] / total, m2 = e2[k] / total;
        d.s[k] = {float(n0), float(n1), float(m1), float(m2), float(d1[k]), float(d2[k]), float((n0 + n1) / den),
                  float((m1 + m2) / den)};
    }
    return d;
}

// Filters rows of `w` pixels; writes pixels [off, off + n) of each to
// dst. Several rows share one vector (four floats each: a pixel), and P
// such groups run side by side so independent recursions hide each other's
// latency. The AVX2 and default build take two rows to an 8-float vector
// (a pair); with AVX-512 four rows share a 16-float vector (a quad), so
// eight rows take the steps four took. Each lane goes through the same
// operations in the same order on every path, so the values are the same
// (the AVX-512 entry is kept from fusing them into multiply-adds, which
// that target has and the others lack).
typedef float f8 __attribute__((vector_size(32)));
typedef float f16 __attribute__((vector_size(64)));

// The helpers below are always inlined into the entries, so no wide vector
// ever crosses a call boundary.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// A group of vector_size / 16 rows: pixel `at` (in floats) of each.
template <typename V>
__attribute__((always_inline)) inline V loadGroup(const float* const* x, int k, int at) {
    constexpr int kRows = sizeof(V) / 16;
    V v;
    for (int r = 0; r < kRows; ++r) std::memcpy(reinterpret_cast<float*>(&v) + 4 * r, x[kRows * k + r] + at, 16);
    return v;
}
template <typename V>
__attribute__((always_inline)) inline void storeGroup(const V& v, float* const* dst, int k, int at) {
    constexpr int kRows = sizeof(V) / 16;
    for (int r = 0; r < kRows; ++r) std::memcpy(dst[kRows * k + r] + at, reinterpret_cast<const float*>(&v) + 4 * r, 16);
}

template <typename V, int P>
__attribute__((always_inline)) inline void recursiveGroups(const float* const* x, int w, int off, int n,
                                                           float* const* dst, const Deriche& D, float* scratch) {
    const Section &A = D.s[0], &B = D.s[1];
    constexpr int kFloats = sizeof(V) / sizeof(float);
    V xp[P], ya1[P], ya2[P], yb1[P], yb2[P];
    for (int k = 0; k < P; ++k) {
        xp[k] = loadGroup<V>(x, k, 0);
        ya1[k] = ya2[k] = xp[k] * A.forwardGain;
        yb1[k] = yb2[k] = xp[k] * B.forwardGain;
    }
    for (int i = 0; i < w; ++i)
        for (int k = 0; k < P; ++k) {
            V xi = loadGroup<V>(x, k, 4 * i);
            V ya = A.c0 * xi + A.c1 * xp[k] - A.d1 * ya1[k] - A.d2 * ya2[k];
            V yb = B.c0 * xi + B.c1 * xp[k] - B.d1 * yb1[k] - B.d2 * yb2[k];
            ya2[k] = ya1[k], ya1[k] = ya, yb2[k] = yb1[k], yb1[k] = yb, xp[k] = xi;
            V sum = ya + yb;
            std::memcpy(scratch + kFloats * (i * P + k), &sum, sizeof sum);
        }
    V xn1[P], xn2[P], za1[P], za2[P], zb1[P], zb2[P];
    for (int k = 0; k < P; ++k) {
        V xl = loadGroup<V>(x, k, 4 * (w - 1));
        xn1[k] = xn2[k] = xl;
        za1[k] = za2[k] = xl * A.backwardGain;
        zb1[k] = zb2[k] = xl * B.backwardGain;
    }
    for (int i = w - 1; i >= 0; --i)
        for (int k = 0; k < P; ++k) {
            V za = A.e1 * xn1[k] + A.e2 * xn2[k] - A.d1 * za1[k] - A.d2 * za2[k];
            V zb = B.e1 * xn1[k] + B.e2 * xn2[k] - B.d1 * zb1[k] - B.d2 * zb2[k];
            za2[k] = za1[k], za1[k] = za, zb2[k] = zb1[k], zb1[k] = zb;
            xn2[k] = xn1[k], xn1[k] = loadGroup<V>(x, k, 4 * i);
            if (i >= off && i < off + n) {
                V fw;
                std::memcpy(&fw, scratch + kFloats * (i * P + k), sizeof fw);
                storeGroup<V>(fw + za + zb, dst, k, 4 * (i - off));
            }
        }
}

constexpr int kPairs = 2;     // 4 rows at a time
constexpr int kQuadRows = 8;  // two quads

__attribute__((target_clones("avx2", "default"))) void recursiveRows(const float* const* x, int w, int off, int n,
                                                                     float* const* dst, const Deriche& D,
                                                                     float* scratch) {
    recursiveGroups<f8, kPairs>(x, w, off, n, dst, D, scratch);
}

__attribute__((target("avx512f"), optimize("fp-contract=off"))) void recursiveQuads(const float* const* x, int w,
                                                                                    int off, int n, float* const* dst,
                                                                                    const Deriche& D, float* scratch) {
    recursiveGroups<f16, kQuadRows / 4>(x, w, off, n, dst, D, scratch);
}

std::atomic<bool> wideVectors{true};

bool hasAvx512() {
    static const bool yes = __builtin_cpu_supports("avx512f");
    return yes && wideVectors.load(std::memory_order_relaxed);
}

// Columns are filtered in blocks of 64 pixels; the forward results wait in
// a block-sized buffer (cache-resident) for the backward run, so the output
// is written once.
constexpr int kBlock = 256;  // floats

// The vertical pass over one block of `nf` floats: rows of tmp (R of them,
// `tstride` apart) into out rows (out row r − m for r in [m, m + h)).
// `fwd` holds h·kBlock floats.
// One block of nf floats of every row: rows[r] + 0 … nf for the R rows of
// the horizontal pass; output row i is rows[m + i] itself (the pass works in
// place: each row is read before it is written, and never again after).
// The rows of a block lie a frame's width apart, beyond what the hardware
// sees coming: the block of the row a few steps ahead is asked for while
// this one is worked out (without it the pass waited on memory most of its
// time, on both runs).
constexpr int kAhead = 6;
__attribute__((always_inline)) inline void prefetchAhead(float* const* rows, int f0, int nf, int r, bool write) {
    if (r < 0) return;
    const float* p = rows[r] + f0;
    for (int j = 0; j < nf; j += 16)
        if (write) __builtin_prefetch(p + j, 1);
        else __builtin_prefetch(p + j, 0);
}

// Each recursion keeps its last two results; the newest is written over the
// one two steps back (read just before, at the same float) and the two
// names swap, and the forward run reads its previous input from the row
// before: a float is stored twice a step instead of five times. The floats
// are worked out `V` at a time, then one by one, each through the same
// operations in the same order as on every path.
template <typename V>
__attribute__((always_inline)) inline void columnsBody(float* const* rows, int f0, int R, int m, int h, int nf,
                                                       const Deriche& D, float* fwd) {
    constexpr int kLanes = sizeof(V) / sizeof(float);
    const Section &A = D.s[0], &B = D.s[1];
    alignas(64) float ring[4][kBlock];
    const float* first = rows[0] + f0;
    for (int j = 0; j < nf; ++j) {
        ring[0][j] = ring[1][j] = first[j] * A.forwardGain;
        ring[2][j] = ring[3][j] = first[j] * B.forwardGain;
    }
    float *a1 = ring[0], *a2 = ring[1], *b1 = ring[2], *b2 = ring[3];
    for (int r = 0; r < R; ++r) {
        const float* __restrict t = rows[r] + f0;
        const float* __restrict xp = rows[r > 0 ? r - 1 : 0] + f0;
        prefetchAhead(rows, f0, nf, r + kAhead < R ? r + kAhead : -1, false);
        float* __restrict ya = a2;  // ya2 is read before the result overwrites it
        float* __restrict yb = b2;
        const float* __restrict ya1 = a1;
        const float* __restrict yb1 = b1;
        float* __restrict f = r >= m && r < m + h ? fwd + (r - m) * kBlock : nullptr;
        int j = 0;
        for (; j + kLanes <= nf; j += kLanes) {
            V xi, x1, p1, p2, q1, q2;
            std::memcpy(&xi, t + j, sizeof xi), std::memcpy(&x1, xp + j, sizeof x1);
            std::memcpy(&p1, ya1 + j, sizeof p1), std::memcpy(&p2, ya + j, sizeof p2);
            std::memcpy(&q1, yb1 + j, sizeof q1), std::memcpy(&q2, yb + j, sizeof q2);
            const V na = A.c0 * xi + A.c1 * x1 - A.d1 * p1 - A.d2 * p2;
            const V nb = B.c0 * xi + B.c1 * x1 - B.d1 * q1 - B.d2 * q2;
            std::memcpy(ya + j, &na, sizeof na), std::memcpy(yb + j, &nb, sizeof nb);
            if (f) {
                const V sum = na + nb;
                std::memcpy(f + j, &sum, sizeof sum);
            }
        }
        for (; j < nf; ++j) {
            const float xi = t[j], x1 = xp[j];
            const float na = A.c0 * xi + A.c1 * x1 - A.d1 * ya1[j] - A.d2 * ya[j];
            const float nb = B.c0 * xi + B.c1 * x1 - B.d1 * yb1[j] - B.d2 * yb[j];
            ya[j] = na, yb[j] = nb;
            if (f) f[j] = na + nb;
        }
        std::swap(a2, a1), std::swap(b2, b1);  // the newest is ya1, the old ya1 is ya2
    }
    // Backward: the inputs are read before the row is written over, so the
    // last two are kept too (xn1, xn2), turning the same way.
    alignas(64) float back[6][kBlock];
    const float* last = rows[R - 1] + f0;
    for (int j = 0; j < nf; ++j) {
        const float v = last[j];
        back[0][j] = back[1][j] = v;
        back[2][j] = back[3][j] = v * A.backwardGain;
        back[4][j] = back[5][j] = v * B.backwardGain;
    }
    float *n1 = back[0], *n2 = back[1], *z1 = back[2], *z2 = back[3], *w1 = back[4], *w2 = back[5];
    for (int r = R - 1; r >= 0; --r) {
        float* __restrict t = rows[r] + f0;
        prefetchAhead(rows, f0, nf, r - kAhead, true);
        const float* __restrict xn1 = n1;
        float* __restrict xn2 = n2;  // takes this row's input once read
        const float* __restrict za1 = z1;
        float* __restrict za = z2;
        const float* __restrict zb1 = w1;
        float* __restrict zb = w2;
        const float* __restrict f = r >= m && r < m + h ? fwd + (r - m) * kBlock : nullptr;
        int j = 0;
        for (; j + kLanes <= nf; j += kLanes) {
            V x1, x2, p1, p2, q1, q2, xi;
            std::memcpy(&x1, xn1 + j, sizeof x1), std::memcpy(&x2, xn2 + j, sizeof x2);
            std::memcpy(&p1, za1 + j, sizeof p1), std::memcpy(&p2, za + j, sizeof p2);
            std::memcpy(&q1, zb1 + j, sizeof q1), std::memcpy(&q2, zb + j, sizeof q2);
            std::memcpy(&xi, t + j, sizeof xi);
            const V na = A.e1 * x1 + A.e2 * x2 - A.d1 * p1 - A.d2 * p2;
            const V nb = B.e1 * x1 + B.e2 * x2 - B.d1 * q1 - B.d2 * q2;
            std::memcpy(za + j, &na, sizeof na), std::memcpy(zb + j, &nb, sizeof nb);
            std::memcpy(xn2 + j, &xi, sizeof xi);
            if (f) {
                V fw;
                std::memcpy(&fw, f + j, sizeof fw);
                const V out = fw + na + nb;
                std::memcpy(t + j, &out, sizeof out);
            }
        }
        for (; j < nf; ++j) {
            const float na = A.e1 * xn1[j] + A.e2 * xn2[j] - A.d1 * za1[j] - A.d2 * za[j];
            const float nb = B.e1 * xn1[j] + B.e2 * xn2[j] - B.d1 * zb1[j] - B.d2 * zb[j];
            za[j] = na, zb[j] = nb;
            xn2[j] = t[j];
            if (f) t[j] = f[j] + na + nb;
        }
        std::swap(z2, z1), std::swap(w2, w1), std::swap(n2, n1);
    }
}

__attribute__((target_clones("avx2", "default"))) void recursiveColumns(float* const* rows, int f0, int R, int m,
                                                                        int h, int nf, const Deriche& D, float* fwd) {
    columnsBody<f8>(rows, f0, R, m, h, nf, D, fwd);
}

__attribute__((target("avx512f"), optimize("fp-contract=off"))) void recursiveColumnsWide(
    float* const* rows, int f0, int R, int m, int h, int nf, const Deriche& D, float* fwd) {
    columnsBody<f16>(rows, f0, R, m, h, nf, D, fwd);
}

#pragma GCC diagnostic pop

}  // namespace

// ---------------------------------------------------------------------------
// Direct separable convolution.

std::vector<float> gaussianWeights(double sigma, int m) {
    std::vector<double> w(m + 1);
    double sum = 0;
    for (int k = 0; k <= m; ++k) {
        w[k] = std::exp(-0.5 * k * k / (sigma * sigma));
        sum += k == 0 ? w[k] : 2 * w[k];
    }
    std::vector<float> out(m + 1);
    for (int k = 0; k <= m; ++k) out[k] = static_cast<float>(w[k] / sum);
    return out;
}

// One output row of the vertical pass: out = Σ w_k (t[c − k] + t[c + k]),
// in blocks small enough to stay in registers across the taps. The blocks
// are spelled out as vectors: the compiler left the loop over a block of
// variable length scalar, a float at a time. Each value is summed in the
// same order as the plain loop of the tail, so every length gives the same
// floats.
namespace {
// Eight floats read and written anywhere (not only on 32-byte bounds).
using Floats8 = float __attribute__((vector_size(32), aligned(4)));
#define QF_AT8(p) (*reinterpret_cast<const Floats8*>(p))
}  // namespace

__attribute__((target_clones("avx2", "default"))) void gaussianTaps(const float* const* rows, int m, const float* w,
                                                                    float* __restrict out, int nf) {
    constexpr int kVectors = 8, kLanes = 8 * kVectors;
    const float* __restrict mid = rows[m];
    int j0 = 0;
    for (; j0 + kLanes <= nf; j0 += kLanes) {
        Floats8 acc[kVectors];
        for (int v = 0; v < kVectors; ++v) acc[v] = w[0] * QF_AT8(mid + j0 + 8 * v);
        for (int k = 1; k <= m; ++k) {
            const float* a = rows[m - k] + j0;
            const float* b = rows[m + k] + j0;
            const float wk = w[k];
            for (int v = 0; v < kVectors; ++v) acc[v] += wk * (QF_AT8(a + 8 * v) + QF_AT8(b + 8 * v));
        }
        for (int v = 0; v < kVectors; ++v) *reinterpret_cast<Floats8*>(out + j0 + 8 * v) = acc[v];
    }
    for (; j0 + 8 <= nf; j0 += 8) {
        Floats8 acc = w[0] * QF_AT8(mid + j0);
        for (int k = 1; k <= m; ++k) acc += w[k] * (QF_AT8(rows[m - k] + j0) + QF_AT8(rows[m + k] + j0));
        *reinterpret_cast<Floats8*>(out + j0) = acc;
    }
    for (; j0 < nf; ++j0) {
        float acc = w[0] * mid[j0];
        for (int k = 1; k <= m; ++k) acc += w[k] * (rows[m - k][j0] + rows[m + k][j0]);
        out[j0] = acc;
    }
}
#undef QF_AT8

void gaussianUseWideVectors(bool use) { wideVectors.store(use, std::memory_order_relaxed); }

bool gaussianIsDirect(double sigma) { return sigma < kRecursiveFrom; }

int gaussianMargin(double sigma) { return sigma > 0 ? static_cast<int>(std::ceil(3 * sigma - 1e-9)) : 0; }

void gaussianBlurDirect(const ConstView& in, const MutView& out, const IRect& area, double sigma) {
    const int m = gaussianMargin(sigma);
    const std::vector<float> w = gaussianWeights(sigma, m);
    const int W = area.w;
    const std::ptrdiff_t ts = static_cast<std::ptrdiff_t>(W) * 4;
    // Bands of output rows, each from its own horizontal pass over the band
    // and m rows either side: a frame-sized blur never holds a second frame
    // of intermediate rows (the margins are worked out twice, a few percent).
    const int band = std::max(64, 8 * m);
    const int bands = (area.h + band - 1) / band;
    parallelFor(0, bands, 1, [&](int b0, int b1) {
        PooledFloats tmpMem = acquireFloats(static_cast<std::size_t>(band + 2 * m) * W * 4);
        float* tmp = tmpMem.get();
        std::vector<const float*> rows(2 * m + 1);
        for (int b = b0; b < b1; ++b) {
            const int j0 = b * band, j1 = std::min(area.h, j0 + band);
            // Horizontal: rows area.y0 + j0 − m … area.y0 + j1 + m.
            for (int r = 0; r < j1 - j0 + 2 * m; ++r) {
                const float* src = in.at(area.x0(), area.y0() + j0 - m + r);
                float* dst = tmp + r * ts;
                for (int x = 0; x < W; ++x) {
                    const float* c = src + 4 * x;
                    f4 acc = w[0] * load4(c);
                    for (int k = 1; k <= m; ++k) acc += w[k] * (load4(c - 4 * k) + load4(c + 4 * k));
                    store4(dst + 4 * x, acc);
                }
            }
            // Vertical.
            for (int j = j0; j < j1; ++j) {
                for (int k = 0; k <= 2 * m; ++k) rows[k] = tmp + (j - j0 + k) * ts;
                gaussianTaps(rows.data(), m, w.data(), out.at(area.x0(), area.y0() + j), W * 4);
            }
        }
    });
}

void gaussianBlurRecursive(const ConstView& in, const MutView& out, const IRect& area, double sigma) {
    gaussianBlurRecursiveRows(ViewRows(in), out, area, sigma);
}

void gaussianBlurRecursiveRows(const RowSource& in, const MutView& out, const IRect& area, double sigma) {
    const int m = gaussianMargin(sigma);
    const Deriche D = dericheCoefficients(sigma);
    const int R = area.h + 2 * m, W = area.w, Win = area.w + 2 * m;
    // The horizontal pass writes the output rows themselves (the vertical
    // pass then works in place) and only the m rows either side elsewhere:
    // a frame-sized blur holds no second frame of intermediate rows.
    PooledFloats marginMem = acquireFloats(static_cast<std::size_t>(std::max(1, 2 * m)) * W * 4);
    const std::ptrdiff_t ts = static_cast<std::ptrdiff_t>(W) * 4;
    std::vector<float*> rows(static_cast<std::size_t>(R));
    for (int r = 0; r < R; ++r)
        rows[r] = r < m ? marginMem.get() + r * ts
                 : r < m + area.h ? out.at(area.x0(), area.y0() + r - m)
                                  : marginMem.get() + (r - area.h) * ts;
    const bool quads = hasAvx512();
    const int K = quads ? kQuadRows : 2 * kPairs;
    // The input is read a row at a time, in order within each task: rows
    // computed as they are read land in a task's own rows (one per row of a
    // group), where they stay while the group is filtered.
    const bool stay = in.rowsStay();
    parallelFor(0, (R + K - 1) / K, std::max(1, 1024 / Win), [&](int g0, int g1) {
        in.beginTask();
        // Written before they are read (or never read): not cleared.
        const auto scratch = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(Win) * 4 * K);
        const auto spare = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(W) * 4);
        const auto held = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(Win) * 4 * K);
        for (int g = g0; g < g1; ++g) {
            // The last group may be short: repeat its last row, discard the extra output.
            const float* x[kQuadRows];
            float* d[kQuadRows];
            for (int k = 0; k < K; ++k) {
                const int r = std::min(g * K + k, R - 1);
                if (k > 0 && g * K + k >= R) {  // the last row again
                    x[k] = x[k - 1];
                } else {
                    float* own = held.get() + static_cast<std::size_t>(k) * Win * 4;
                    x[k] = in.row(area.y0() - m + r, area.x0() - m, Win, own);
                    if (!stay && x[k] != own) {
                        std::memcpy(own, x[k], sizeof(float) * 4 * static_cast<std::size_t>(Win));
                        x[k] = own;
                    }
                }
                d[k] = g * K + k < R ? rows[g * K + k] : spare.get();
            }
            if (quads) recursiveQuads(x, Win, m, W, d, D, scratch.get());
            else recursiveRows(x, Win, m, W, d, D, scratch.get());
        }
    });
    // Narrower blocks when the region is narrow, so every core gets columns.
    const int perCore = (W * 4 + 3 * std::max(1, maxThreads()) - 1) / (3 * std::max(1, maxThreads()));
    const int block = std::clamp((perCore + 15) / 16 * 16, 32, kBlock);
    const int blocks = (W * 4 + block - 1) / block;
    parallelFor(0, blocks, 1, [&](int b0, int b1) {
        // Not cleared: the forward pass writes each value before the backward one reads it.
        const auto fwd = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(area.h) * kBlock);
        for (int b = b0; b < b1; ++b) {
            int f0 = b * block, nf = std::min(block, W * 4 - f0);
            if (quads) recursiveColumnsWide(rows.data(), f0, R, m, area.h, nf, D, fwd.get());
            else recursiveColumns(rows.data(), f0, R, m, area.h, nf, D, fwd.get());
        }
    });
}

namespace {

constexpr double kReducedFrom = 10.0;

// The low-res sigma stays at 5 or more: impulse responses within 0.3 % of
// the exact Gaussian's peak, as close as the full-size recursive filter.
int reduction(double sigma) { return sigma < kReducedFrom ? 1 : static_cast<int>(sigma / 5); }

int floorDiv(long long a, int b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The reduction filter: a tent two low-res pixels wide (a box convolved
// with itself). Its zeros sit doubly on every frequency that would fold
// back near zero, so what the low-res blur keeps is free of aliasing.
double tent(double t) { return std::max(0.0, 1.0 - std::abs(t)); }
constexpr double kTentVariance = 1.0 / 6.0;  // low-res pixels²

// Low-res pixel j has its centre at hi-res coordinate (j + 0.5)·f.
struct ReducedPlan {
    int f;
    double sigmaLow;
    int marginLow;
    IRect grid;  // low-res pixels the interpolation reads
    IRect low;   // low-res pixels the low-res blur reads
    IRect input; // hi-res pixels the reduction reads
};

ReducedPlan reducedPlan(const IRect& area, double sigma, int f) {
    ReducedPlan p;
    p.f = f;
    double var = sigma * sigma / (double(f) * f) - kTentVariance;
    p.sigmaLow = std::sqrt(std::max(var, 4.0));
    p.marginLow = gaussianMargin(p.sigmaLow);
    // Output centre x + 0.5 is at low-res coordinate (x + 0.5)/f − 0.5;
    // Catmull-Rom reads samples −1…+2 around its integer part.
    auto lowIndex = [f](int x) { return floorDiv(2LL * x + 1 - f, 2 * f); };
    p.grid = IRect::fromEdges(lowIndex(area.x0()) - 1, lowIndex(area.y0()) - 1, lowIndex(area.x1() - 1) + 3,
                              lowIndex(area.y1() - 1) + 3);
    p.low = p.grid.outset(p.marginLow, p.marginLow);
    const int reach = f + 1;
    p.input = IRect::fromEdges(static_cast<long long>(p.low.x0()) * f - reach, static_cast<long long>(p.low.y0()) * f - reach,
                               static_cast<long long>(p.low.x1()) * f + reach, static_cast<long long>(p.low.y1()) * f + reach);
    return p;
}

// Tent weights from hi-res pixels onto low-res pixel j (scale 1/f).
struct ReduceTaps {
    int first;
    std::vector<float> w;
};
ReduceTaps reduceTaps(int j, int f) {
    double c = (j + 0.5) * f;  // centre, hi-res coordinates
    int a = static_cast<int>(std::floor(c - f)), b = static_cast<int>(std::ceil(c + f));
    ReduceTaps t{a, {}};
    double sum = 0;
    std::vector<double> w;
    for (int x = a; x < b; ++x) sum += w.emplace_back(tent((x + 0.5 - c) / f));
    for (double v : w) t.w.push_back(static_cast<float>(v / sum));
    return t;
}

inline void catmullRom(float t, float w[4]) {
    float t2 = t * t, t3 = t2 * t;
    w[0] = 0.5f * (-t3 + 2 * t2 - t);
    w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
    w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
    w[3] = 0.5f * (t3 - t2);
}

__attribute__((target_clones("avx2", "default"))) void addScaledRow(float* __restrict out, const float* __restrict t,
                                                                    float w, int n) {
    for (int j = 0; j < n; ++j) out[j] += w * t[j];
}

}  // namespace

IRect gaussianInputRegion(const IRect& area, double sigma) {
    int f = reduction(sigma);
    if (f > 1) return reducedPlan(area, sigma, f).input;
    int m = gaussianMargin(sigma);
    return area.outset(m, m);
}

int gaussianReduction(double sigma) { return reduction(sigma); }

IRect gaussianReducedGrid(const IRect& area, double sigma) { return reducedPlan(area, sigma, reduction(sigma)).grid; }

namespace {

// Steps 1 and 2 of the reduced blur: the blurred low-res pixels `grid`.
void blurLow(const RowSource& in, const MutView& out, const IRect& gridArea, double sigmaLow, int marginLow, int f) {
    const IRect L = gridArea.outset(marginLow, marginLow);
    // 1. Reduce: rows of taps summed over the needed columns, then columns.
    // Each band of low-res rows reads its input rows once, in order, adding
    // each to the low-res rows it weighs in (a row is finished at its last
    // tap), so the input may be computed as it is read.
    PooledFloats lowMem = acquireFloats(static_cast<std::size_t>(L.area()) * 4);
    MutView low{lowMem.get(), static_cast<std::ptrdiff_t>(L.w) * 4, L};
    std::vector<ReduceTaps> colTaps;
    for (int j = L.x0(); j < L.x1(); ++j) colTaps.push_back(reduceTaps(j, f));
    std::vector<ReduceTaps> rowTaps;
    for (int k = L.y0(); k < L.y1(); ++k) rowTaps.push_back(reduceTaps(k, f));
    const int cx0 = colTaps.front().first, cx1 = colTaps.back().first + static_cast<int>(colTaps.back().w.size());
    const int width = cx1 - cx0;
    // Only the columns and rows that hold pixels are read and added: the
    // reach of a wide blur can be many times the input it blurs.
    const int dx0 = std::clamp(in.data.x0(), cx0, cx1), dx1 = std::clamp(in.data.x1(), dx0, cx1);
    // Low-res rows open at once: their taps span at most 2f + 2 input rows.
    const int ring = (2 * f + 2) / f + 2;
    const int bands = std::min(L.h, 2 * maxThreads());
    parallelFor(0, bands, 1, [&](int b0, int b1) {
        std::vector<float> scratch(static_cast<std::size_t>(width) * 4);
        std::vector<float> sums(static_cast<std::size_t>(ring) * width * 4);
        for (int b = b0; b < b1; ++b) {
            const int k0 = static_cast<int>(static_cast<long long>(L.h) * b / bands);
            const int k1 = static_cast<int>(static_cast<long long>(L.h) * (b + 1) / bands);
            if (k1 <= k0) continue;
            in.beginTask();
            const int yEnd = rowTaps[k1 - 1].first + static_cast<int>(rowTaps[k1 - 1].w.size());
            int open = k0;  // the first low-res row not finished yet
            for (int y = rowTaps[k0].first; y < yEnd; ++y) {
                const bool empty = dx1 <= dx0 || y < in.data.y0() || y >= in.data.y1();
                const float* src = empty ? nullptr : in.row(y, dx0, dx1 - dx0, scratch.data());
                for (int k = open; k < k1 && rowTaps[k].first <= y; ++k) {
                    const ReduceTaps& rt = rowTaps[k];
                    const int q = y - rt.first;
                    if (q >= static_cast<int>(rt.w.size())) continue;
                    float* sum = sums.data() + static_cast<std::size_t>(k % ring) * width * 4;
                    if (q == 0) std::fill(sum, sum + static_cast<std::size_t>(width) * 4, 0.0f);
                    if (src) addScaledRow(sum + 4 * static_cast<std::size_t>(dx0 - cx0), src, rt.w[q], (dx1 - dx0) * 4);
                    if (q + 1 < static_cast<int>(rt.w.size())) continue;
                    float* d = low.row(L.y0() + k);
                    for (int j = 0; j < L.w; ++j) {
                        const ReduceTaps& ct = colTaps[j];
                        const float* s = sum + 4 * static_cast<std::size_t>(ct.first - cx0);
                        f4 acc{0, 0, 0, 0};
                        for (std::size_t t = 0; t < ct.w.size(); ++t) acc += ct.w[t] * load4(s + 4 * t);
                        store4(d + 4 * j, acc);
                    }
                    if (k == open) ++open;
                }
            }
        }
    });
    // 2. Blur the reduced copy.
    gaussianBlurRecursive(low.view(), out, gridArea, sigmaLow);
}

__attribute__((target_clones("avx2", "default"))) void weightedRows(float* __restrict out, const float* const* rows,
                                                                    const float* w, int n) {
    const float *__restrict a = rows[0], *__restrict b = rows[1], *__restrict c = rows[2], *__restrict d = rows[3];
    for (int j = 0; j < n; ++j) out[j] = w[0] * a[j] + w[1] * b[j] + w[2] * c[j] + w[3] * d[j];
}

// Catmull-Rom weights of output pixel x: low-res pixels j − 1 … j + 2 where
// j = floor((x + 0.5)/f − 0.5); both depend only on x mod f.
struct UpsamplePhase {
    int shift;  // j − floor(x / f)
    float w[4];
};

void upsamplePhases(int f, std::vector<UpsamplePhase>& out) {
    out.resize(static_cast<std::size_t>(f));
    for (int p = 0; p < f; ++p) {
        double u = (p + 0.5) / f - 0.5;
        int j = static_cast<int>(std::floor(u));
        out[p].shift = j;
        catmullRom(static_cast<float>(u - j), out[p].w);
    }
}

// Step 3 for n output pixels of row y from x0: Catmull-Rom, vertical into
// a low-res row (`rowBuf`, as wide as the grid), then horizontal.
void upsampleSpan(const ConstView& g, int f, const UpsamplePhase* phases, int x0, int y, int n, float* o,
                  float* rowBuf) {
    const UpsamplePhase& vp = phases[y - static_cast<long long>(floorDiv(y, f)) * f];
    const int k = floorDiv(y, f) + vp.shift;
    auto lowIndex = [f](int x) { return floorDiv(2LL * x + 1 - f, 2 * f); };
    const int c0 = lowIndex(x0) - 1, c1 = lowIndex(x0 + n - 1) + 3;
    float* rb = rowBuf + 4 * static_cast<std::ptrdiff_t>(c0 - g.rect.x0());
    const float* rows[4];
    for (int q = 0; q < 4; ++q) rows[q] = g.at(c0, k - 1 + q);
    weightedRows(rb, rows, vp.w, 4 * (c1 - c0));
    int q = floorDiv(x0, f), p = x0 - q * f;
    for (int i = 0; i < n; ++i) {
        const UpsamplePhase& ph = phases[p];
        const float* s = rowBuf + 4 * static_cast<std::ptrdiff_t>(q + ph.shift - 1 - g.rect.x0());
        store4(o + 4 * i, ph.w[0] * load4(s) + ph.w[1] * load4(s + 4) + ph.w[2] * load4(s + 8) + ph.w[3] * load4(s + 12));
        if (++p == f) p = 0, ++q;
    }
}

}  // namespace

IRect gaussianReducedInput(const IRect& grid, double sigma) {
    const int f = reduction(sigma);
    const ReducedPlan p = reducedPlan(IRect{0, 0, 1, 1}, sigma, f);
    const IRect low = grid.outset(p.marginLow, p.marginLow);
    const int reach = f + 1;
    return IRect::fromEdges(static_cast<long long>(low.x0()) * f - reach, static_cast<long long>(low.y0()) * f - reach,
                            static_cast<long long>(low.x1()) * f + reach, static_cast<long long>(low.y1()) * f + reach);
}

void gaussianBlurLow(const RowSource& in, const MutView& out, const IRect& gridArea, double sigma) {
    const int f = reduction(sigma);
    const ReducedPlan p = reducedPlan(IRect{0, 0, 1, 1}, sigma, f);
    blurLow(in, out, gridArea, p.sigmaLow, p.marginLow, f);
}

void gaussianUpsampleSpan(const ConstView& grid, double sigma, int x0, int y, int n, float* out) {
    thread_local std::vector<float> rowBuf;
    thread_local std::vector<UpsamplePhase> phases;
    thread_local int phasesOf = 0;
    const int f = reduction(sigma);
    if (rowBuf.size() < static_cast<std::size_t>(grid.rect.w) * 4) rowBuf.resize(static_cast<std::size_t>(grid.rect.w) * 4);
    if (phasesOf != f) upsamplePhases(f, phases), phasesOf = f;
    upsampleSpan(grid, f, phases.data(), x0, y, n, out, rowBuf.data());
}

void gaussianBlurReduced(const ConstView& in, const MutView& out, const IRect& area, double sigma, int f) {
    const ReducedPlan p = reducedPlan(area, sigma, f);
    PooledFloats gridMem = acquireFloats(static_cast<std::size_t>(p.grid.area()) * 4);
    MutView grid{gridMem.get(), static_cast<std::ptrdiff_t>(p.grid.w) * 4, p.grid};
    blurLow(ViewRows(in), grid, p.grid, p.sigmaLow, p.marginLow, f);
    const ConstView g = grid.view();
    std::vector<UpsamplePhase> phases;
    upsamplePhases(f, phases);
    parallelFor(area.y0(), area.y1(), std::max(1, 2048 / std::max(1, area.w)), [&](int y0, int y1) {
        std::vector<float> rowBuf(static_cast<std::size_t>(p.grid.w) * 4);
        for (int y = y0; y < y1; ++y)
            upsampleSpan(g, f, phases.data(), area.x0(), y, area.w, out.at(area.x0(), y), rowBuf.data());
    });
}

void gaussianBlurRegion(const ConstView& in, const MutView& out, const IRect& area, double sigma) {
    if (area.empty()) return;
    int f = reduction(sigma);
    if (sigma < kRecursiveFrom) gaussianBlurDirect(in, out, area, sigma);
    else if (f == 1) gaussianBlurRecursive(in, out, area, sigma);
    else gaussianBlurReduced(in, out, area, sigma, f);
}

}  // namespace qf::imaging::detail
