#include "imaging/graph/BasicNodes.h"

#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "imaging/BitmapRows.h"
#include "imaging/Parallel.h"
#include "imaging/graph/Sample.h"

namespace qf::imaging::detail {

namespace {

// Where a pixel at X (graph coordinates) reads a row pair over columns
// x0..x1: its offset in the rows and how far across; false where it reads
// beyond them.
inline bool columnOf(double X, int x0, int x1, std::ptrdiff_t& at, float& tx) {
    const double u = X - 0.5;
    // Truncation is the floor of a non-negative value, and far cheaper.
    const double fu = u >= 0 && u < 1e9 ? static_cast<double>(static_cast<int>(u)) : std::floor(u);
    const int i = fu > -1e9 && fu < 1e9 ? static_cast<int>(fu) : x0 - 1;
    if (i < x0 || i + 1 >= x1) return false;
    tx = static_cast<float>(u - fu);
    at = 4 * static_cast<std::ptrdiff_t>(i - x0);
    return true;
}

// Bilinear blends of the row pair row0/row1 (columns x0..x1), up by ty,
// two pixels at a time from pixel k at X on, each step `a` across, while
// both read inside the rows: lane by lane the operations of
// bilinearBetween, so the same values. Returns the pixel it stopped at;
// X is then that pixel's position.
__attribute__((target("avx"))) int bilinearPairs(const float* row0, const float* row1, int x0, int x1, double& X,
                                                 double a, float ty, float* o, int k, int n) {
    const __m256 up = _mm256_set1_ps(ty);
    for (; k + 2 <= n; k += 2) {
        const double X1 = X + a;
        std::ptrdiff_t p, q;
        float t0, t1;
        if (!columnOf(X, x0, x1, p, t0) || !columnOf(X1, x0, x1, q, t1)) break;
        const __m256 l = _mm256_loadu2_m128(row0 + q, row0 + p), r = _mm256_loadu2_m128(row0 + q + 4, row0 + p + 4);
        const __m256 c = _mm256_loadu2_m128(row1 + q, row1 + p), d = _mm256_loadu2_m128(row1 + q + 4, row1 + p + 4);
        const __m256 tx = _mm256_set_m128(_mm_set1_ps(t1), _mm_set1_ps(t0));
        const __m256 lo = _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(r, l), tx));
        const __m256 hi = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(d, c), tx));
        _mm256_storeu_ps(o + 4 * k, _mm256_add_ps(lo, _mm256_mul_ps(_mm256_sub_ps(hi, lo), up)));
        X = X1 + a;
    }
    return k;
}

class BitmapSource final : public Node {
public:
    explicit BitmapSource(std::shared_ptr<const Bitmap> bm)
        : Node(Rect{0, 0, double(bm->width), double(bm->height)}, {}), bitmap_(std::move(bm)) {}
    NodeKind kind() const override { return NodeKind::Pointwise; }
    const char* name() const override { return "bitmap"; }
    bool recomputeFreely() const override { return true; }
    void computeSpan(const float* const*, float* out, int x, int y, int n) const override {
        decodeBitmapRow(*bitmap_, bitmap_->height - 1 - y, x, n, out);
    }
    bool directView(ConstView& v) const override {
        const Bitmap& b = *bitmap_;
        if (b.format != PixelFormat::RGBAf || !b.premultiplied || b.encoding == Encoding::sRGB) return false;
        // Image row 0 is the bitmap's last row; rows go up as memory goes down.
        v = {b.row<float>(b.height - 1), -static_cast<std::ptrdiff_t>(b.width) * 4, {0, 0, b.width, b.height}};
        return true;
    }

private:
    std::shared_ptr<const Bitmap> bitmap_;
};

class Constant final : public Node {
public:
    Constant(const Pixel& c, const Rect& extent) : Node(extent, {}), color_(c) {}
    NodeKind kind() const override { return NodeKind::Pointwise; }
    const char* name() const override { return "constant"; }
    bool recomputeFreely() const override { return true; }
    void computeSpan(const float* const*, float* out, int, int, int n) const override {
        for (int i = 0; i < n; ++i) std::memcpy(out + 4 * i, &color_, 16);
    }
    Pixel color_;
};

class Crop final : public Node {
public:
    Crop(const NodePtr& in, const Rect& extent) : Node(extent, {in}) {}
    NodeKind kind() const override { return NodeKind::Pointwise; }
    const char* name() const override { return "crop"; }
    bool masksInput() const override { return true; }
    bool recomputeFreely() const override { return true; }
    void computeSpan(const float* const* in, float* out, int, int, int n) const override {
        std::memcpy(out, in[0], sizeof(float) * 4 * static_cast<std::size_t>(n));
    }
};

class Translate final : public Node {
public:
    Translate(const NodePtr& in, int dx, int dy) : Node(in->extent.offsetBy(dx, dy), {in}), dx_(dx), dy_(dy) {}
    NodeKind kind() const override { return NodeKind::Pointwise; }
    const char* name() const override { return "translate"; }
    std::array<int, 2> inputShift(int) const override { return {-dx_, -dy_}; }
    bool passesThrough() const override { return true; }
    bool recomputeFreely() const override { return true; }
    void computeSpan(const float* const* in, float* out, int, int, int n) const override {
        std::memcpy(out, in[0], sizeof(float) * 4 * static_cast<std::size_t>(n));
    }
    int dx_, dy_;
};

class Clamp final : public Node {
public:
    explicit Clamp(const NodePtr& in) : Node(Rect::infinite(), {in}) {}
    NodeKind kind() const override { return NodeKind::Clamp; }
    const char* name() const override { return "clamp"; }
};

class Affine final : public Node {
public:
    Affine(const NodePtr& in, const AffineTransform& t, Sampling s)
        : Node(t.apply(in->extent), {in}), forward_(t), inverse_(t.inverted()), sampling_(s) {
        // Pixel centres land on pixel centres (quarter turns, mirrors and
        // whole-pixel moves): copy pixels exactly.
        auto integral = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
        const AffineTransform& m = inverse_;
        bool unit = integral(m.a) && integral(m.b) && integral(m.c) && integral(m.d) &&
                    std::abs(std::abs(m.determinant()) - 1) < 1e-12;
        Point p = m.apply(Point{0.5, 0.5});
        exact_ = unit && integral(p.x - 0.5) && integral(p.y - 0.5);
        // Enlarging at least twice over (a brush grid stretched over the
        // frame): a few multiply-adds a pixel from a small input, cheaper to
        // repeat for each reader than to hold the large output in memory.
        sampled_ = !exact_ && std::abs(t.determinant()) >= 4;
    }
    NodeKind kind() const override { return sampled_ ? NodeKind::Sampler : NodeKind::Region; }
    const char* name() const override { return "affine"; }
    bool recomputeFreely() const override { return sampled_; }

    void computeSampled(const ConstView& in, float* out, int x, int y, int n, SampleCache&) const override {
        span(in, out, x, y, n);
    }

    IRect inputRoi(int, const IRect& out) const override {
        Rect r = inverse_.apply(out.toRect());
        return IRect::covering(r.outsetBy(exact_ ? 0.0 : 1.0)).intersected(inputs[0]->pixels);
    }

    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        const ConstView src = in[0];
        parallelFor(area.y0(), area.y1(), std::max(1, 8192 / std::max(1, area.w)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) span(src, out.at(area.x0(), y), area.x0(), y, area.w);
        });
    }

private:
    // n output pixels of row y from x.
    void span(const ConstView& src, float* o, int x, int y, int n) const {
        const AffineTransform& m = inverse_;
        double cx = x + 0.5, cy = y + 0.5;
        double X = m.a * cx + m.c * cy + m.tx, Y = m.b * cx + m.d * cy + m.ty;
        if (exact_) {
            int ix = static_cast<int>(std::floor(X)), iy = static_cast<int>(std::floor(Y));
            int sx = static_cast<int>(std::lround(m.a)), sy = static_cast<int>(std::lround(m.b));
            for (int i = 0; i < n; ++i, ix += sx, iy += sy) store4(o + 4 * i, pixelAt(src, ix, iy));
        } else if (sampling_ == Sampling::nearest) {
            for (int i = 0; i < n; ++i, X += m.a, Y += m.b) store4(o + 4 * i, nearestAt(src, X, Y));
        } else if (m.b == 0 && m.c == 0) {
            alignedSpan(src, o, X, Y, n);
        } else {
            for (int i = 0; i < n; ++i, X += m.a, Y += m.b) store4(o + 4 * i, bilinearAt(src, X, Y));
        }
    }

    // Bilinear samples along a row of a transform without rotation or shear
    // (a brush grid stretched over the frame, read over and over by large
    // renders): the two input rows and their weight are found once for the
    // row, and each pixel only finds its column. The values are exactly
    // bilinearAt's.
    void alignedSpan(const ConstView& src, float* o, double X, double Y, int n) const {
        const IRect& r = src.rect;
        const double w = Y - 0.5, fw = std::floor(w);
        const bool rowsIn = fw > -1e9 && fw < 1e9 && int(fw) >= r.y0() && int(fw) + 1 < r.y1();
        if (!rowsIn) {
            for (int i = 0; i < n; ++i, X += inverse_.a) store4(o + 4 * i, bilinearAt(src, X, Y));
            return;
        }
        const int j = static_cast<int>(fw);
        const float ty = static_cast<float>(w - fw);
        const float* row0 = src.at(r.x0(), j);
        const float* row1 = src.at(r.x0(), j + 1);
        static const bool pairs = __builtin_cpu_supports("avx");
        for (int k = 0; k < n;) {
            if (pairs) k = bilinearPairs(row0, row1, r.x0(), r.x1(), X, inverse_.a, ty, o, k, n);
            if (k == n) break;
            // Near the rows' ends, one pixel at a time.
            std::ptrdiff_t at;
            float tx;
            store4(o + 4 * k, columnOf(X, r.x0(), r.x1(), at, tx) ? bilinearBetween(row0 + at, row1 + at, tx, ty)
                                                                   : bilinearAt(src, X, Y));
            X += inverse_.a, ++k;
        }
    }

    AffineTransform forward_, inverse_;
    Sampling sampling_;
    bool exact_ = false;
    bool sampled_ = false;
};

}  // namespace

NodePtr makeBitmapSource(std::shared_ptr<const Bitmap> bitmap) { return std::make_shared<BitmapSource>(std::move(bitmap)); }

NodePtr makeConstant(const Pixel& c, const Rect& extent) { return std::make_shared<Constant>(c, extent); }

bool isConstant(const Node& n, Pixel* color) {
    auto* c = dynamic_cast<const Constant*>(&n);
    if (c && color) *color = c->color_;
    return c != nullptr;
}

NodePtr makeCrop(const NodePtr& input, const Rect& extent) { return std::make_shared<Crop>(input, extent); }

bool isCrop(const Node& n) { return dynamic_cast<const Crop*>(&n) != nullptr; }

bool isTranslate(const Node& n, int* dx, int* dy) {
    auto* t = dynamic_cast<const Translate*>(&n);
    if (t && dx) *dx = t->dx_;
    if (t && dy) *dy = t->dy_;
    return t != nullptr;
}

NodePtr makeTranslate(const NodePtr& input, int dx, int dy) {
    if (auto* t = dynamic_cast<const Translate*>(input.get()))
        return std::make_shared<Translate>(t->inputs[0], t->dx_ + dx, t->dy_ + dy);
    return std::make_shared<Translate>(input, dx, dy);
}

NodePtr makeClamp(const NodePtr& input) { return std::make_shared<Clamp>(input); }

NodePtr makeAffine(const NodePtr& input, const AffineTransform& t, Sampling sampling) {
    return std::make_shared<Affine>(input, t, sampling);
}

}  // namespace qf::imaging::detail
