#include "imaging/filters/Sharpen.h"

#include <cmath>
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

class NoiseSmoothNode final : public Node {
public:
    NoiseSmoothNode(const NodePtr& in, float noise) : Node(in->extent, {in}), noise_(noise) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                spatial_[(dy + 2) * 5 + dx + 2] = std::exp(-(dx * dx + dy * dy) / (2 * 1.5f * 1.5f));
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
        parallelFor(area.y0(), area.y1(), std::max(1, 2048 / std::max(1, area.w)), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                float* o = out.at(area.x0(), y);
                for (int x = area.x0(); x < area.x1(); ++x) {
                    float lp = lum[static_cast<std::size_t>(y - lr.y0()) * lr.w + (x - lr.x0())];
                    f4 acc{0, 0, 0, 0};
                    float wsum = 0;
                    for (int dy = -2; dy <= 2; ++dy) {
                        const float* lrow = lum.data() + static_cast<std::size_t>(y + dy - lr.y0()) * lr.w;
                        const float* prow = v.row(y + dy);
                        for (int dx = -2; dx <= 2; ++dx) {
                            float d = std::fabs(lrow[x + dx - lr.x0()] - lp) * inv;
                            if (d >= 1) continue;
                            float w = spatial_[(dy + 2) * 5 + dx + 2] * (1 - d);
                            acc += w * load4(prow + 4 * (x + dx - v.rect.x));
                            wsum += w;
                        }
                    }
                    store4(o + 4 * (x - area.x0()), acc / wsum);
                }
            }
        });
    }

private:
    float noise_;
    float spatial_[25];
};

// Luminance sharpening with a small blur, in one node: the luminance of a
// blur is the blur of the luminance, so only one plane is blurred (a quarter
// of the work of blurring the colours) and no blurred image is buffered.
// Rows are done in bands whose luminance, with the kernel's margin, stays in
// cache. The input is read with its edges repeated (a clamped image).
class SharpenLuminanceNode final : public Node {
public:
    SharpenLuminanceNode(const NodePtr& clamped, Rect extent, float sharpness, double sigma)
        : Node(extent, {clamped}), k_(sharpness), m_(gaussianMargin(sigma)), w_(gaussianWeights(sigma, m_)) {}
    NodeKind kind() const override { return NodeKind::Region; }
    const char* name() const override { return "sharpenLuminance"; }
    IRect inputRoi(int, const IRect& out) const override { return out.outset(m_, m_); }
    void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const override {
        constexpr int kBand = 32;
        const ConstView& v = in[0];
        const int m = m_, W = area.w, LW = W + 2 * m;
        parallelFor(area.y0(), area.y1(), kBand, [&](int a0, int a1) {
            std::vector<float> lum(static_cast<std::size_t>(kBand + 2 * m) * LW);
            std::vector<float> hor(static_cast<std::size_t>(kBand + 2 * m) * W);
            std::vector<float> blurred(W);
            std::vector<const float*> taps(2 * m + 1);
            for (int b0 = a0; b0 < a1; b0 += kBand) {
                const int b1 = std::min(a1, b0 + kBand), rows = b1 - b0 + 2 * m;
                for (int r = 0; r < rows; ++r) {
                    const float* p = v.at(area.x0() - m, b0 - m + r);
                    float* l = lum.data() + static_cast<std::size_t>(r) * LW;
                    for (int x = 0; x < LW; ++x) l[x] = luma(load4(p + 4 * x));
                    for (int k = 0; k <= 2 * m; ++k) taps[k] = l + k;
                    gaussianTaps(taps.data(), m, w_.data(), hor.data() + static_cast<std::size_t>(r) * W, W);
                }
                for (int y = b0; y < b1; ++y) {
                    const int r = y - b0;
                    for (int k = 0; k <= 2 * m; ++k) taps[k] = hor.data() + static_cast<std::size_t>(r + k) * W;
                    gaussianTaps(taps.data(), m, w_.data(), blurred.data(), W);
                    const float* l = lum.data() + static_cast<std::size_t>(r + m) * LW + m;
                    const float* s = v.at(area.x0(), y);
                    float* o = out.at(area.x0(), y);
                    for (int x = 0; x < W; ++x) {
                        float d = k_ * (l[x] - blurred[x]);
                        store4(o + 4 * x, load4(s + 4 * x) + f4{d, d, d, 0});
                    }
                }
            }
        });
    }

private:
    float k_;
    int m_;
    std::vector<float> w_;
};

}  // namespace

Image unsharpMask(const Image& input, double radius, double intensity) {
    if (!input || !std::isfinite(radius) || !std::isfinite(intensity) || radius < 0) return {};
    if (radius == 0 || intensity == 0) return input;
    float k = static_cast<float>(intensity);
    Image blurred = gaussianBlurKeepingEdges(input, radius);
    return Image(makePointwise("unsharpMask", input.extent(), {input.node(), blurred.node()},
                               perPixel2([k](f4 s, f4 b) { return s + (s - b) * k; })));
}

Image sharpenLuminance(const Image& input, double sharpness, double radius) {
    if (!input || !std::isfinite(radius) || !std::isfinite(sharpness) || radius < 0) return {};
    if (radius == 0 || sharpness == 0) return input;
    float k = static_cast<float>(sharpness);
    if (gaussianIsDirect(radius) && !input.extent().isInfinite() && !input.extent().isEmpty())
        return Image(std::make_shared<SharpenLuminanceNode>(input.clampedToExtent().node(), input.extent(), k, radius));
    // The luminance of a blur is the blur of the luminance: blur the image.
    Image blurred = gaussianBlurKeepingEdges(input, radius);
    return Image(makePointwise("sharpenLuminance", input.extent(), {input.node(), blurred.node()},
                               perPixel2([k](f4 s, f4 b) {
                                   float d = k * (luma(s) - luma(b));
                                   return s + f4{d, d, d, 0};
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
        Image base = input.extent().isInfinite() ? input : input.clampedToExtent();
        smooth = Image(std::make_shared<NoiseSmoothNode>(base.node(), static_cast<float>(noiseLevel)))
                     .cropped(input.extent());
    }
    if (sharpness == 0) return smooth;
    float k = static_cast<float>(sharpness), n = static_cast<float>(noiseLevel);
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
