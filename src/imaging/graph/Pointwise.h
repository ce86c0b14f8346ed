#pragma once
// Building pointwise nodes from callables. The callable is stored by value in
// the node and inlined into its span loop, so a filter costs one virtual call
// per row segment, not per pixel.
#include <utility>

#include "imaging/graph/Node.h"
#include "imaging/graph/Simd.h"

namespace qf::imaging::detail {

template <class F>
class FnPointwise final : public Node {
public:
    FnPointwise(const char* name, Rect extent, std::vector<NodePtr> inputs, F f, bool cheap)
        : Node(extent, std::move(inputs)), name_(name), f_(std::move(f)), cheap_(cheap) {}
    NodeKind kind() const override { return NodeKind::Pointwise; }
    const char* name() const override { return name_; }
    bool recomputeFreely() const override { return cheap_; }
    void computeSpan(const float* const* in, float* out, int x, int y, int n) const override { f_(in, out, x, y, n); }

private:
    const char* name_;
    F f_;
    bool cheap_;
};

// f(const float* const* in, float* out, int x, int y, int n): fills n pixels.
template <class F>
NodePtr makePointwise(const char* name, Rect extent, std::vector<NodePtr> inputs, F f, bool cheap = false) {
    return std::make_shared<FnPointwise<F>>(name, extent, std::move(inputs), std::move(f), cheap);
}

// Per-pixel adaptors on f4 pixels (premultiplied working values).
template <class F>
auto perPixel1(F f) {
    return [f](const float* const* in, float* out, int, int, int n) {
        const float* a = in[0];
        for (int i = 0; i < n; ++i) store4(out + 4 * i, f(load4(a + 4 * i)));
    };
}
template <class F>
auto perPixel2(F f) {
    return [f](const float* const* in, float* out, int, int, int n) {
        const float *a = in[0], *b = in[1];
        for (int i = 0; i < n; ++i) store4(out + 4 * i, f(load4(a + 4 * i), load4(b + 4 * i)));
    };
}
template <class F>
auto perPixel3(F f) {
    return [f](const float* const* in, float* out, int, int, int n) {
        const float *a = in[0], *b = in[1], *c = in[2];
        for (int i = 0; i < n; ++i) store4(out + 4 * i, f(load4(a + 4 * i), load4(b + 4 * i), load4(c + 4 * i)));
    };
}
// Unpremultiplied colour (alpha kept) and back, as colour filters need.
inline f4 unpremul(f4 p) {
    float a = p[3];
    if (a == 1.0f) return p;
    if (!(a > 0.0f)) return f4{0, 0, 0, 0};
    f4 r = p * (1.0f / a);
    r[3] = a;
    return r;
}
inline f4 premul(f4 p) {
    float a = p[3];
    f4 r = p * a;
    r[3] = a;
    return r;
}
inline float luma(f4 p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

}  // namespace qf::imaging::detail
