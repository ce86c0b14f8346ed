#include "imaging/filters/Resampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "imaging/Parallel.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Node.h"
#include "imaging/graph/Sample.h"

namespace qf::imaging::filters {

using namespace qf::imaging::detail;

namespace {

// ---------------------------------------------------------------------------
// Lanczos.

constexpr double kLobes = 3.0;

double lanczos(double t) {
    t = std::abs(t);
    if (t < 1e-9) return 1.0;
    if (t >= kLobes) return 0.0;
    double pt = M_PI * t;
    return kLobes * std::sin(pt) * std::sin(pt / kLobes) / (pt * pt);
}

// The input pixels and weights for each output pixel along one axis.
struct Taps {
    int width = 0;                // taps per output pixel (padded with zeros)
    std::vector<int> first;       // first input pixel of each output pixel
    std::vector<float> weights;   // width per output pixel
    int lo = 0, hi = 0;           // input pixels touched: [lo, hi)
};

// Output pixels [o0, o1) at `scale`; input pixels limited to [in0, in1).
Taps makeTaps(int o0, int o1, double scale, int in0, int in1) {
    const double fs = std::min(1.0, scale), support = kLobes / fs;
    Taps t;
    t.width = static_cast<int>(std::ceil(2 * support)) + 2;
    t.first.resize(o1 - o0);
    t.weights.assign(static_cast<std::size_t>(o1 - o0) * t.width, 0.0f);
    t.lo = in1, t.hi = in0;
    std::vector<double> w(t.width);
    for (int i = o0; i < o1; ++i) {
        double u = (i + 0.5) / scale;
        int j0 = std::max(in0, static_cast<int>(std::floor(u - 0.5 - support)) + 1);
        int j1 = std::min(in1, static_cast<int>(std::ceil(u - 0.5 + support)));  // exclusive
        j1 = std::min(j1, j0 + t.width);
        double sum = 0;
        for (int j = j0; j < j1; ++j) sum += w[j - j0] = lanczos((j + 0.5 - u) * fs);
        t.first[i - o0] = j0;
        if (j1 <= j0 || std::abs(sum) < 1e-12) continue;
        for (int j = j0; j < j1; ++j) t.weights[static_cast<std::size_t>(i - o0) * t.width + (j - j0)] = float(w[j - j0] / sum);
        t.lo = std::min(t.lo, j0), t.hi = std::max(t.hi, j1);
    }
    if (t.hi < t.lo) t.lo = t.hi = in0;
    // Keep every tap window inside [lo, lo + …) readable.
    for (int& f : t.first) f = std::clamp(f, t.lo, std::max(t.lo, t.hi - 1));
    return t;
}

// out[j] += w · t[j] over a row of floats.
__attribute__((target_clones("avx2", "default"))) void addScaled(float* __restrict out, const float* __restrict t,
                                                                 float w, int n) {
    for (int j = 0; j < n; ++j) out[j] += w * t[j];
}

class LanczosNode final : public Node {
public:
    LanczosNode(const NodePtr& in, double sx, double sy)
        : Node(scaled(in->extent, sx, sy), {in}), sx_(sx), sy_(sy) {}
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "lanczosScale"; }

    IRect inputRoi(int, const IRect& out) const override {
        const IRect& ip = inputs[0]->pixels;
        Taps h = makeTaps(out.x0(), out.x1(), sx_, ip.x0(), ip.x1());
        Taps v = makeTaps(out.y0(), out.y1(), sy_, ip.y0(), ip.y1());
        return IRect::fromEdges(h.lo, v.lo, h.hi + h.width, v.hi + v.width).intersected(ip);
    }

    // A reduction reads its input a row at a time, each output row's rows
    // in order: a frame-sized input (a small copy of a whole photo) is
    // computed as it is read instead of held, and its rows are taken from
    // cache rather than from a frame-sized buffer read again for every
    // output row. An enlargement reads each row for many output rows and
    // keeps its input.
    bool streamsInput() const override { return sx_ < 1 && sy_ < 1; }

    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        const ConstView& src = in[0];
        const IRect& ip = inputs[0]->pixels;
        const Taps h = makeTaps(area.x0(), area.x1(), sx_, ip.x0(), ip.x1());
        const Taps v = makeTaps(area.y0(), area.y1(), sy_, ip.y0(), ip.y1());
        const int rows = v.hi - v.lo, W = area.w;
        if (rows <= 0) {
            for (int y = area.y0(); y < area.y1(); ++y) std::fill(out.at(area.x0(), y), out.at(area.x0(), y) + 4 * W, 0.0f);
            return;
        }
        if (verticalFirstPays(area, h, v)) return verticalFirst(src, out, area, h, v);
        PooledFloats tmpMem = acquireFloats(static_cast<std::size_t>(rows) * W * 4);
        float* tmp = tmpMem.get();
        const std::ptrdiff_t ts = static_cast<std::ptrdiff_t>(W) * 4;
        const IRect& sr = src.rect;
        // Horizontal pass over the input rows the vertical taps need.
        parallelFor(0, rows, std::max(1, 2048 / std::max(1, W)), [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r) {
                int y = v.lo + r;
                float* dst = tmp + r * ts;
                const bool rowInside = y >= sr.y0() && y < sr.y1();
                for (int i = 0; i < W; ++i) {
                    const float* wt = h.weights.data() + static_cast<std::size_t>(i) * h.width;
                    int j0 = h.first[i];
                    f4 acc{0, 0, 0, 0};
                    if (rowInside && j0 >= sr.x0() && j0 + h.width <= sr.x1()) {
                        const float* p = src.at(j0, y);
                        for (int k = 0; k < h.width; ++k) acc += wt[k] * load4(p + 4 * k);
                    } else {
                        for (int k = 0; k < h.width; ++k)
                            if (wt[k] != 0) acc += wt[k] * pixelAt(src, j0 + k, y);
                    }
                    store4(dst + 4 * i, acc);
                }
            }
        });
        // Vertical pass.
        parallelFor(area.y0(), area.y1(), std::max(1, 2048 / std::max(1, W)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const int i = y - area.y0();
                const float* wt = v.weights.data() + static_cast<std::size_t>(i) * v.width;
                float* __restrict o = out.at(area.x0(), y);
                std::fill(o, o + 4 * W, 0.0f);
                for (int k = 0; k < v.width; ++k) {
                    int r = v.first[i] + k - v.lo;
                    if (wt[k] == 0 || r < 0 || r >= rows) continue;
                    addScaled(o, tmp + r * ts, wt[k], 4 * W);
                }
            }
        });
    }

    void computeRegionFromRows(const RowSource& in, const MutView& out, const IRect& area) const override {
        const IRect& ip = inputs[0]->pixels;
        const Taps h = makeTaps(area.x0(), area.x1(), sx_, ip.x0(), ip.x1());
        const Taps v = makeTaps(area.y0(), area.y1(), sy_, ip.y0(), ip.y1());
        const int W = area.w, cols = h.hi - h.lo;
        if (v.hi <= v.lo || cols <= 0) {
            for (int y = area.y0(); y < area.y1(); ++y) std::fill(out.at(area.x0(), y), out.at(area.x0(), y) + 4 * W, 0.0f);
            return;
        }
        // The arithmetic of the order computeRegion takes, term for term:
        // vertical first, each output row's sums over the columns are made
        // as its input rows come and then taken across; or horizontal first,
        // each input row taken across once and added to the output rows it
        // weighs in. Output rows are summed over their input rows in
        // ascending order either way, as there.
        const bool vertical = verticalFirstPays(area, h, v);
        // Output rows open at once (their windows hold the input row read).
        int ring = 1;
        for (int i = 0, j = 0; i < area.h; ++i) {
            while (j < area.h && v.first[j] < v.first[i] + v.width) ++j;
            ring = std::max(ring, j - i);
        }
        // Columns and rows that hold pixels; the rest read as transparent.
        const int dx0 = std::clamp(in.data.x0(), h.lo, h.hi), dx1 = std::clamp(in.data.x1(), dx0, h.hi);
        // Bands of output rows read their own input rows, each band the
        // rows of its first output rows' windows again: no more bands than
        // keep that repeat within a quarter of the rows.
        const int rowsIn = v.hi - v.lo;
        const int bands = std::max(1, std::min({area.h, 2 * maxThreads(), rowsIn / std::max(1, 4 * v.width)}));
        parallelFor(0, bands, 1, [&](int b0, int b1) {
            std::vector<float> row(static_cast<std::size_t>(cols) * 4);
            std::vector<float> acrossRow(vertical ? 0 : static_cast<std::size_t>(W) * 4);
            PooledFloats sumsMem = acquireFloats(vertical ? static_cast<std::size_t>(ring) * cols * 4 : 16);
            const auto sums = [&](int i) { return sumsMem.get() + static_cast<std::size_t>(i % ring) * cols * 4; };
            for (int b = b0; b < b1; ++b) {
                const int i0 = static_cast<int>(static_cast<long long>(area.h) * b / bands);
                const int i1 = static_cast<int>(static_cast<long long>(area.h) * (b + 1) / bands);
                if (i1 <= i0) continue;
                in.beginTask();
                int opened = i0, closed = i0;
                const auto open = [&](int i) {
                    float* s = vertical ? sums(i) : out.at(area.x0(), area.y0() + i);
                    std::fill(s, s + static_cast<std::size_t>(vertical ? cols : W) * 4, 0.0f);
                };
                const auto close = [&](int i) {
                    if (vertical) across_(h, sums(i), out.at(area.x0(), area.y0() + i), W);
                };
                for (int y = v.first[i0]; y < v.hi && closed < i1; ++y) {
                    for (; opened < i1 && v.first[opened] <= y; ++opened) open(opened);
                    const float* px = nullptr;
                    bool taken = false;  // across, for the horizontal order
                    for (int i = closed; i < opened; ++i) {
                        const int k = y - v.first[i];
                        const float wt = k < v.width ? v.weights[static_cast<std::size_t>(i) * v.width + k] : 0.0f;
                        if (wt == 0) continue;
                        if (!px) {
                            // A row outside the pixels adds nothing.
                            if (y < in.data.y0() || y >= in.data.y1() || dx1 <= dx0) break;
                            // Columns outside the pixels stay zero.
                            const float* r = in.row(y, dx0, dx1 - dx0, row.data() + 4 * (dx0 - h.lo));
                            if (r != row.data() + 4 * (dx0 - h.lo))
                                std::copy(r, r + 4 * static_cast<std::size_t>(dx1 - dx0), row.data() + 4 * (dx0 - h.lo));
                            px = row.data();
                        }
                        if (vertical) {
                            addScaled(sums(i), px, wt, 4 * cols);
                            continue;
                        }
                        if (!taken) across_(h, px, acrossRow.data(), W, true), taken = true;
                        addScaled(out.at(area.x0(), area.y0() + i), acrossRow.data(), wt, 4 * W);
                    }
                    // Rows whose windows end here are done.
                    for (; closed < opened && v.first[closed] + v.width <= y + 1; ++closed) close(closed);
                }
                for (; opened < i1; ++opened) open(opened);
                for (; closed < i1; ++closed) close(closed);
            }
        });
    }

private:
    // Vertical taps run over whole rows with wide vector arithmetic,
    // horizontal ones pixel by pixel: the cheaper order.
    static bool verticalFirstPays(const IRect& area, const Taps& h, const Taps& v) {
        const int rows = v.hi - v.lo, cols = h.hi - h.lo, W = area.w;
        const double costH = double(rows) * W * h.width + double(area.h) * W * v.width / 2;
        const double costV = double(area.h) * cols * v.width / 2 + double(area.h) * W * h.width;
        return costV < costH && cols > 0;
    }

    // W output pixels across from a row `t` of the input's columns
    // [h.lo, h.hi). `bounded`: taps past h.hi are left out (a row read only
    // that far), as the pixel-by-pixel reads of computeRegion leave out
    // those outside its input (adding nothing but zero weights' products).
    static void across_(const Taps& h, const float* t, float* o, int W, bool bounded = false) {
        for (int x = 0; x < W; ++x) {
            const float* w = h.weights.data() + static_cast<std::size_t>(x) * h.width;
            const float* p = t + 4 * (h.first[x] - h.lo);
            f4 acc{0, 0, 0, 0};
            const int n = std::min(h.width, h.hi - h.first[x]);
            if (bounded) {
                for (int k = 0; k < n; ++k)
                    if (w[k] != 0) acc += w[k] * load4(p + 4 * k);
            } else {
                for (int k = 0; k < n; ++k) acc += w[k] * load4(p + 4 * k);
            }
            store4(o + 4 * x, acc);
        }
    }

    static void verticalFirst(const ConstView& src, const MutView& out, const IRect& area, const Taps& h,
                              const Taps& v) {
        const int cols = h.hi - h.lo, W = area.w;
        PooledFloats tmpMem = acquireFloats(static_cast<std::size_t>(area.h) * cols * 4);
        float* tmp = tmpMem.get();
        const std::ptrdiff_t ts = static_cast<std::ptrdiff_t>(cols) * 4;
        parallelFor(area.y0(), area.y1(), std::max(1, 1024 / std::max(1, cols)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const int i = y - area.y0();
                const float* wt = v.weights.data() + static_cast<std::size_t>(i) * v.width;
                float* t = tmp + i * ts;
                std::fill(t, t + ts, 0.0f);
                for (int k = 0; k < v.width; ++k)
                    if (wt[k] != 0) addScaled(t, src.at(h.lo, v.first[i] + k), wt[k], 4 * cols);
                across_(h, t, out.at(area.x0(), y), W);
            }
        });
    }

    static Rect scaled(const Rect& e, double sx, double sy) {
        if (e.isInfinite()) return e;
        return {e.x * sx, e.y * sy, e.width * sx, e.height * sy};
    }
    double sx_, sy_;
};

// ---------------------------------------------------------------------------
// Perspective.

using Mat3 = std::array<double, 9>;  // row-major

std::optional<Mat3> invert(const Mat3& m) {
    double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    double det = a * A + b * B + c * C;
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
    Mat3 r{A, -(b * i - c * h), b * f - c * e, B, a * i - c * g, -(a * f - c * d), C, -(a * h - b * g), a * e - b * d};
    for (double& v : r) v /= det;
    return r;
}

class PerspectiveNode final : public Node {
public:
    PerspectiveNode(const NodePtr& in, const Rect& bounds, const Mat3& inverse)
        : Node(bounds, {in}), inv_(inverse) {}
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "perspective"; }

    IRect inputRoi(int, const IRect& out) const override {
        const IRect& ip = inputs[0]->pixels;
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (double X : {double(out.x0()), double(out.x1())})
            for (double Y : {double(out.y0()), double(out.y1())}) {
                Point p;
                if (!source(X, Y, p)) return ip;
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        return IRect::covering(Rect::fromEdges(x0, y0, x1, y1).outsetBy(2)).intersected(ip);
    }

    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        const ConstView& src = in[0];
        parallelFor(area.y0(), area.y1(), std::max(1, 4096 / std::max(1, area.w)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                float* o = out.at(area.x0(), y);
                for (int x = area.x0(); x < area.x1(); ++x, o += 4) {
                    Point p;
                    store4(o, source(x + 0.5, y + 0.5, p) ? bilinearAt(src, p.x, p.y) : f4{0, 0, 0, 0});
                }
            }
        });
    }

private:
    // The input position that lands on (X, Y); false beyond the horizon.
    bool source(double X, double Y, Point& p) const {
        const Mat3& m = inv_;
        double w = m[6] * X + m[7] * Y + m[8];
        if (!(w > 1e-12)) return false;
        p = {(m[0] * X + m[1] * Y + m[2]) / w, (m[3] * X + m[4] * Y + m[5]) / w};
        return true;
    }
    Mat3 inv_;
};

}  // namespace

Image lanczosScaleTransform(const Image& input, double scale, double aspectRatio) {
    if (!input || !std::isfinite(scale) || !std::isfinite(aspectRatio) || scale <= 0 || aspectRatio <= 0) return {};
    double sx = scale * aspectRatio, sy = scale;
    if (sx == 1 && sy == 1) return input;
    return Image(std::make_shared<LanczosNode>(input.node(), sx, sy));
}

Image nearestNeighborScale(const Image& input, double sx, double sy) {
    return input.transformed(AffineTransform::scale(sx, sy), Sampling::nearest);
}

Image perspectiveTransform(const Image& input, Point tl, Point tr, Point br, Point bl) {
    if (!input) return {};
    const Rect e = input.extent();
    if (e.isInfinite() || e.isEmpty()) return {};
    for (const Point& p : {tl, tr, br, bl})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    // Unit square → quad (Heckbert): (0,0) bottom left, (1,0) bottom right,
    // (1,1) top right, (0,1) top left.
    double x0 = bl.x, y0 = bl.y, x1 = br.x, y1 = br.y, x2 = tr.x, y2 = tr.y, x3 = tl.x, y3 = tl.y;
    double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    double a, b, c, d, ee, f, g = 0, h = 0;
    if (std::abs(sx) < 1e-12 && std::abs(sy) < 1e-12) {
        a = x1 - x0, b = x3 - x0, c = x0, d = y1 - y0, ee = y3 - y0, f = y0;
    } else {
        double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        double den = dx1 * dy2 - dx2 * dy1;
        if (std::abs(den) < 1e-12) return {};
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
        a = x1 - x0 + g * x1, b = x3 - x0 + h * x3, c = x0;
        d = y1 - y0 + g * y1, ee = y3 - y0 + h * y3, f = y0;
    }
    // Input coordinates → unit square, then the square → quad.
    Mat3 norm{1 / e.width, 0, -e.x / e.width, 0, 1 / e.height, -e.y / e.height, 0, 0, 1};
    Mat3 quad{a, b, c, d, ee, f, g, h, 1};
    Mat3 fwd{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) fwd[3 * r + k] += quad[3 * r + j] * norm[3 * j + k];
    auto inv = invert(fwd);
    if (!inv) return {};
    // Make w positive inside the quad.
    double cx = (tl.x + tr.x + br.x + bl.x) / 4, cy = (tl.y + tr.y + br.y + bl.y) / 4;
    if ((*inv)[6] * cx + (*inv)[7] * cy + (*inv)[8] < 0)
        for (double& v : *inv) v = -v;
    double bx0 = std::min({tl.x, tr.x, br.x, bl.x}), bx1 = std::max({tl.x, tr.x, br.x, bl.x});
    double by0 = std::min({tl.y, tr.y, br.y, bl.y}), by1 = std::max({tl.y, tr.y, br.y, bl.y});
    Rect bounds = Rect::fromEdges(bx0, by0, bx1, by1);
    if (bounds.isEmpty()) return {};
    return Image(std::make_shared<PerspectiveNode>(input.node(), bounds, *inv));
}

}  // namespace qf::imaging::filters
