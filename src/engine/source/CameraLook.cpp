#include "engine/source/CameraLook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/Filters.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/metadata/EmbeddedPreview.h"

namespace qf::CameraLook {
namespace {

using imaging::Image;
using imaging::Rect;

constexpr int N = dimension;

// A preview must have a million pixels to teach the look.
constexpr long long kMinPixels = 1'000'000;
// The shortest long edge a million pixels can have (1155 × 866 at 4:3):
// previews with a shorter one cannot qualify.
constexpr int kMinMegapixelEdge = 1155;
constexpr int kCells = N - 1;
constexpr int kPoints = N * N * N;

int gridIndex(int r, int g, int b) { return (b * N + g) * N + r; }

// The fitted mapping: the affine map plus a residual at every grid point.
struct Mapping {
    Affine affine{};
    std::vector<ColorTriple> residual = std::vector<ColorTriple>(kPoints, ColorTriple{0, 0, 0});

    ColorTriple at(int r, int g, int b) const {
        const ColorTriple p = base(affine, {r / double(kCells), g / double(kCells), b / double(kCells)});
        const ColorTriple& e = residual[std::size_t(gridIndex(r, g, b))];
        return {p[0] + e[0], p[1] + e[1], p[2] + e[2]};
    }

    // Trilinear over the cell holding 16·a (cell index clamped to 0..15 per
    // axis, fraction not clamped).
    ColorTriple lookup(const ColorTriple& a) const {
        int i[3];
        double f[3];
        for (int k = 0; k < 3; ++k) {
            const double p = a[std::size_t(k)] * kCells;
            i[k] = std::clamp(int(std::floor(p)), 0, kCells - 1);
            f[k] = p - i[k];
        }
        ColorTriple out{0, 0, 0};
        for (int corner = 0; corner < 8; ++corner) {
            const int dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
            const double w = (dr ? f[0] : 1 - f[0]) * (dg ? f[1] : 1 - f[1]) * (db ? f[2] : 1 - f[2]);
            const ColorTriple v = at(i[0] + dr, i[1] + dg, i[2] + db);
            for (int c = 0; c < 3; ++c) out[std::size_t(c)] += w * v[std::size_t(c)];
        }
        return out;
    }
};

// The pixels of a W × H render as sRGB-encoded floats, rows from the top.
std::optional<imaging::Bitmap> renderSrgb(const Image& image, int W, int H, const imaging::Context& context) {
    return context.render(image, Rect{0, 0, double(W), double(H)}, imaging::PixelFormat::RGBAf,
                          imaging::Encoding::sRGB, false);
}

}  // namespace

ColorTriple base(const Affine& X, const ColorTriple& a) {
    ColorTriple out;
    for (std::size_t ch = 0; ch < 3; ++ch) out[ch] = X[0][ch] * a[0] + X[1][ch] * a[1] + X[2][ch] * a[2] + X[3][ch];
    return out;
}

Affine solveAffine(const std::vector<ColorTriple>& from, const std::vector<ColorTriple>& to) {
    // Normal equations [N | Y], N = Σ u uᵀ, Y = Σ u cᵀ with u = (r, g, b, 1).
    double m[4][7] = {};
    const std::size_t count = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double u[4] = {from[i][0], from[i][1], from[i][2], 1.0};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) m[r][c] += u[r] * u[c];
            for (int c = 0; c < 3; ++c) m[r][4 + c] += u[r] * to[i][std::size_t(c)];
        }
    }
    for (int k = 0; k < 4; ++k) m[k][k] += 1e-6;

    // Gauss–Jordan with partial pivoting; a column without a usable pivot is left.
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        for (int r = k + 1; r < 4; ++r)
            if (std::abs(m[r][k]) > std::abs(m[pivot][k])) pivot = r;
        if (pivot != k) std::swap(m[pivot], m[k]);
        if (!(std::abs(m[k][k]) > 1e-12)) continue;
        const double p = m[k][k];
        for (int c = 0; c < 7; ++c) m[k][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == k) continue;
            const double factor = m[r][k];
            if (factor == 0) continue;
            for (int c = 0; c < 7; ++c) m[r][c] -= factor * m[k][c];
        }
    }
    Affine X{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 3; ++c) X[r][c] = m[r][4 + c];
    return X;
}

Image small(const Image& image, double side) {
    if (!image) return {};
    const Rect e = image.extent();
    if (e.isEmpty() || e.isInfinite()) return {};
    return imaging::filters::lanczosScaleTransform(image.translated(-e.x, -e.y), side / std::max(e.width, e.height));
}

std::optional<imaging::EmbeddedJpeg> findEmbeddedJPEG(const std::filesystem::path& url) {
    // The smallest preview of a million pixels or more: the fit works on a
    // 320-pixel grid, so a camera's mid-size preview (1616 × 1080, say)
    // serves as well as its full-size one and decodes many times faster.
    auto area = [](const imaging::EmbeddedJpeg& j) { return (long long)j.width * j.height; };
    auto longEdge = [](const imaging::EmbeddedJpeg& j) { return std::max(j.width, j.height); };
    std::optional<imaging::EmbeddedJpeg> jpeg =
        imaging::embeddedJpeg(url, imaging::PreviewChoice::smallestAtLeast, kMinMegapixelEdge);
    // Long enough but narrow (a 1200 × 800 preview): a larger one may still qualify.
    if (jpeg && area(*jpeg) < kMinPixels && longEdge(*jpeg) >= kMinMegapixelEdge)
        jpeg = imaging::embeddedJpeg(url, imaging::PreviewChoice::largest);
    if (!jpeg || area(*jpeg) < kMinPixels) return std::nullopt;
    return jpeg;
}

std::optional<imaging::Bitmap> decodeEmbeddedJPEG(const imaging::EmbeddedJpeg& jpeg, int minLongEdge) {
    imaging::DecodeOptions options;
    options.target = imaging::DecodeTarget::sRGB8;
    options.applyOrientation = false;
    options.minLongEdge = std::max(minLongEdge, 0);
    try {
        return imaging::decodeImage(jpeg.bytes, options).bitmap;
    } catch (const imaging::ImageFileError&) {
        return std::nullopt;
    }
}

std::optional<imaging::Bitmap> embeddedJPEG(const std::filesystem::path& url, int minLongEdge) {
    const std::optional<imaging::EmbeddedJpeg> jpeg = findEmbeddedJPEG(url);
    if (!jpeg) return std::nullopt;
    return decodeEmbeddedJPEG(*jpeg, minLongEdge);
}

std::optional<Fit> fit(const Image& apple, const Image& camera, const imaging::Context& context) {
    // 1. One pixel grid: the neutral image at 320 on its long side, the
    // preview stretched onto exactly that grid.
    const Image neutral = small(apple, 320);
    if (!neutral || !camera) return std::nullopt;
    const Rect ne = neutral.extent(), ce = camera.extent();
    if (ce.isEmpty() || ce.isInfinite()) return std::nullopt;
    const int W = int(ne.width), H = int(ne.height);
    if (W < 33 || H < 33) return std::nullopt;
    if (!(std::abs(ce.width / ce.height - ne.width / ne.height) < 0.02)) return std::nullopt;
    const double sx = ne.width / ce.width, sy = ne.height / ce.height;
    const Image preview = imaging::filters::lanczosScaleTransform(camera.translated(-ce.x, -ce.y), sy, sx / sy);
    if (!preview) return std::nullopt;

    // 2. Both rendered as sRGB-encoded floats.
    const std::optional<imaging::Bitmap> a = renderSrgb(neutral, W, H, context);
    const std::optional<imaging::Bitmap> c = renderSrgb(preview, W, H, context);
    if (!a || !c) return std::nullopt;

    // 3. Pairs inside the margin, clipped and negative neutral values left out.
    const int g = W >= 100 ? W / 25 : 4;
    std::vector<ColorTriple> from, to;
    from.reserve(std::size_t(W) * H);
    to.reserve(std::size_t(W) * H);
    for (int y = g; y <= H - g - 1; ++y) {
        const float* pa = a->row<float>(y);
        const float* pc = c->row<float>(y);
        for (int x = g; x <= W - g - 1; ++x) {
            const ColorTriple va{pa[x * 4], pa[x * 4 + 1], pa[x * 4 + 2]};
            const ColorTriple vc{pc[x * 4], pc[x * 4 + 1], pc[x * 4 + 2]};
            const double maxA = std::max({va[0], va[1], va[2]}), minA = std::min({va[0], va[1], va[2]});
            const double maxC = std::max({vc[0], vc[1], vc[2]});
            // Written so that NaN never passes.
            if (!(maxA <= 0.995) || !(maxC <= 0.995) || !(minA >= 0)) continue;
            if (!std::isfinite(vc[0] + vc[1] + vc[2]) || !std::isfinite(va[0] + va[1] + va[2])) continue;
            from.push_back(va);
            to.push_back(vc);
        }
    }
    // 4.
    if (from.size() < 2001) return std::nullopt;

    // 5. The affine map.
    Mapping map;
    map.affine = solveAffine(from, to);

    // 6. Residuals spread trilinearly onto the grid, pulled towards 0 where
    // few samples fell, then smoothed three times.
    std::vector<ColorTriple> sum(kPoints, ColorTriple{0, 0, 0});
    std::vector<double> weight(kPoints, 0.0);
    for (std::size_t i = 0; i < from.size(); ++i) {
        const ColorTriple fitted = base(map.affine, from[i]);
        const ColorTriple e{to[i][0] - fitted[0], to[i][1] - fitted[1], to[i][2] - fitted[2]};
        int idx[3];
        double f[3];
        for (int k = 0; k < 3; ++k) {
            const double p = from[i][std::size_t(k)] * kCells;
            idx[k] = std::clamp(int(p), 0, kCells - 1);
            f[k] = p - idx[k];
        }
        for (int corner = 0; corner < 8; ++corner) {
            const int dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
            const double w = (dr ? f[0] : 1 - f[0]) * (dg ? f[1] : 1 - f[1]) * (db ? f[2] : 1 - f[2]);
            const std::size_t at = std::size_t(gridIndex(idx[0] + dr, idx[1] + dg, idx[2] + db));
            for (std::size_t ch = 0; ch < 3; ++ch) sum[at][ch] += w * e[ch];
            weight[at] += w;
        }
    }
    std::vector<double> confidence(kPoints, 0.0);
    for (int i = 0; i < kPoints; ++i) {
        const double w = weight[std::size_t(i)];
        if (!(w > 0)) continue;
        const double k = w / (w + 3);
        confidence[std::size_t(i)] = k;
        for (std::size_t ch = 0; ch < 3; ++ch) map.residual[std::size_t(i)][ch] = k * (sum[std::size_t(i)][ch] / w);
    }
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<ColorTriple> previous = map.residual;
        for (int b = 0; b < N; ++b)
            for (int gg = 0; gg < N; ++gg)
                for (int r = 0; r < N; ++r) {
                    const int i = gridIndex(r, gg, b);
                    const ColorTriple& own = previous[std::size_t(i)];
                    ColorTriple s{2 * own[0], 2 * own[1], 2 * own[2]};
                    double n = 2;
                    auto add = [&](int rr, int g2, int bb) {
                        if (rr < 0 || rr >= N || g2 < 0 || g2 >= N || bb < 0 || bb >= N) return;
                        const ColorTriple& v = previous[std::size_t(gridIndex(rr, g2, bb))];
                        for (std::size_t ch = 0; ch < 3; ++ch) s[ch] += v[ch];
                        n += 1;
                    };
                    add(r - 1, gg, b), add(r + 1, gg, b), add(r, gg - 1, b), add(r, gg + 1, b), add(r, gg, b - 1),
                        add(r, gg, b + 1);
                    const double k = confidence[std::size_t(i)];
                    for (std::size_t ch = 0; ch < 3; ++ch)
                        map.residual[std::size_t(i)][ch] = k * own[ch] + (1 - k) * s[ch] / n;
                }
    }

    // 7. The cube.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(byteCount);
    float* out = reinterpret_cast<float*>(bytes->data());
    for (int b = 0; b < N; ++b)
        for (int gg = 0; gg < N; ++gg)
            for (int r = 0; r < N; ++r) {
                const ColorTriple v = map.at(r, gg, b);
                float* e = out + std::size_t(gridIndex(r, gg, b)) * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    const double x = v[std::size_t(ch)];
                    e[ch] = float(std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0);
                }
                e[3] = 1.0f;
            }

    // 8. Error on every seventh pair, before and after the mapping.
    double error = 0, before = 0;
    for (std::size_t i = 0; i < from.size(); i += 7) {
        const ColorTriple mapped = map.lookup(from[i]);
        double e = 0, b = 0;
        for (std::size_t ch = 0; ch < 3; ++ch) {
            e += std::abs(mapped[ch] - to[i][ch]);
            b += std::abs(from[i][ch] - to[i][ch]);
        }
        error += e / 3;
        before += b / 3;
    }
    const double divisor = double(from.size() / 7 + 1);
    return Fit{std::move(bytes), error / divisor, before / divisor};
}

}  // namespace qf::CameraLook
