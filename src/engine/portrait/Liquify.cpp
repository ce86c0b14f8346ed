#include "engine/portrait/Liquify.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "engine/masks/LruCache.h"
#include "engine/portrait/PortraitKernels.h"
#include "imaging/Filters.h"
#include "recipe/Hasher.h"

namespace qf::Liquify {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;

namespace {

constexpr int kFieldEdge = 768;
// The farthest a render may read around the area it draws, in long-edge units.
constexpr double kMargin = 0.1;

struct Key {
    std::vector<Push> pushes;
    double aspect = 0;
    bool operator==(const Key&) const = default;
    std::size_t hash() const {
        Hasher h;
        h.add(std::int64_t(pushes.size()));
        for (const Push& p : pushes) h.addAll(int(p.kind), p.x, p.y, p.rx, p.ry, p.amount, p.dx, p.dy);
        h.add(aspect);
        return h.finish();
    }
};

// A field with where it is not zero (field pixels, rows from the bottom)
// and its largest displacement in each direction (long-edge units).
struct Built {
    Image image;
    imaging::IRect support;
    // How far the field reads in each direction (long-edge units, y up):
    // its largest displacement to the left, right, down and up.
    double left = 0, right = 0, down = 0, up = 0;
};

LruCache<Key, Built>& cache() {
    static LruCache<Key, Built> instance(12, 96u << 20);
    return instance;
}

std::atomic<int> builds{0};

bool finite(double v) { return std::isfinite(v); }

// Accumulates in double and stores a bounded float, so huge opposite pushes
// can never meet as infinities.
void accumulate(float& v, double d) { v = float(std::clamp(double(v) + d, -1e6, 1e6)); }

bool usable(const Push& p) {
    if (!finite(p.x) || !finite(p.y) || !finite(p.amount) || !finite(p.dx) || !finite(p.dy)) return false;
    if (!(p.rx > 0) || !finite(p.rx)) return false;
    return p.kind == Push::Kind::lengthen || (p.ry > 0 && finite(p.ry));
}

// A window edge in field pixels, clamped before it becomes an integer.
int edge(double v, int limit) { return int(std::clamp(std::trunc(v), -1.0, double(limit) + 1)); }

class Field {
public:
    explicit Field(FieldSize s) : s_(s), v_(std::size_t(s.width) * s.height * 2, 0.0f) {}
    float& red(int c, int j) { return v_[(std::size_t(j) * s_.width + c) * 2]; }
    float& green(int c, int j) { return v_[(std::size_t(j) * s_.width + c) * 2 + 1]; }

    void add(const Push& p) {
        const int W = s_.width, H = s_.height;
        if (p.kind == Push::Kind::lengthen) {
            if (p.y < 0) return;
            const int c0 = std::max(edge((p.x - p.rx) * kFieldEdge, W), 0);
            const int c1 = std::min(edge((p.x + p.rx) * kFieldEdge, W) + 1, W - 1);
            const int j1 = std::min(edge(p.y * kFieldEdge, H), H - 1);
            for (int j = 0; j <= j1; ++j) {
                const double d = p.y - (j + 0.5) / kFieldEdge;
                for (int c = c0; c <= c1; ++c) {
                    const double u = std::abs((c + 0.5) / kFieldEdge - p.x) / p.rx;
                    const double w = std::max(1 - u * u, 0.0);
                    accumulate(green(c, j), d * p.amount * w * w);
                }
            }
            return;
        }
        const double cx = p.x * W / kFieldEdge, cy = p.y * H / kFieldEdge;
        const int c0 = std::max(edge((cx - p.rx) * kFieldEdge, W), 0);
        const int c1 = std::min(edge((cx + p.rx) * kFieldEdge, W) + 1, W - 1);
        const int j0 = std::max(edge((cy - p.ry) * kFieldEdge, H), 0);
        const int j1 = std::min(edge((cy + p.ry) * kFieldEdge, H) + 1, H - 1);
        for (int j = j0; j <= j1; ++j)
            for (int c = c0; c <= c1; ++c) {
                const double dx = (c + 0.5) / kFieldEdge - cx, dy = (j + 0.5) / kFieldEdge - cy;
                double q = 0;
                if (p.kind == Push::Kind::squeeze) q = std::sqrt((dx / p.rx) * (dx / p.rx) + (dy / p.ry) * (dy / p.ry));
                else q = std::sqrt(dx * dx + dy * dy) / p.rx;
                const double w = std::max(1 - q * q, 0.0), w2 = w * w;
                if (w2 == 0) continue;
                switch (p.kind) {
                    case Push::Kind::grow:
                        accumulate(red(c, j), -dx * w2 * p.amount);
                        accumulate(green(c, j), -dy * w2 * p.amount);
                        break;
                    case Push::Kind::squeeze: accumulate(red(c, j), dx * w2 * p.amount); break;
                    case Push::Kind::shift:
                        accumulate(red(c, j), -w2 * p.dx);
                        accumulate(green(c, j), -w2 * p.dy);
                        break;
                    case Push::Kind::lengthen: break;
                }
            }
    }

    // The field as an image, rows stored top first, displacements limited to
    // the margin; with where it is not zero and how far it moves.
    Built image() const {
        Bitmap bm(s_.width, s_.height, imaging::PixelFormat::RGBAf, imaging::Encoding::raw);
        Built out;
        for (int row = 0; row < s_.height; ++row) {
            float* px = bm.row<float>(row);
            const int j = s_.height - 1 - row;
            for (int c = 0; c < s_.width; ++c) {
                const std::size_t i = (std::size_t(j) * s_.width + c) * 2;
                const float dx = std::clamp(v_[i], float(-kMargin), float(kMargin));
                const float dy = std::clamp(v_[i + 1], float(-kMargin), float(kMargin));
                px[4 * c] = dx;
                px[4 * c + 1] = dy;
                px[4 * c + 2] = 0;
                px[4 * c + 3] = 1;
                if (dx != 0 || dy != 0) {
                    out.support = out.support.united({c, j, 1, 1});
                    out.left = std::max(out.left, -double(dx)), out.right = std::max(out.right, double(dx));
                    out.down = std::max(out.down, -double(dy)), out.up = std::max(out.up, double(dy));
                }
            }
        }
        out.image = Image::fromBitmap(std::move(bm));
        return out;
    }

private:
    FieldSize s_;
    std::vector<float> v_;
};

}  // namespace

FieldSize fieldSize(double aspect) {
    if (aspect >= 1) return {kFieldEdge, std::max(int(std::trunc(kFieldEdge / aspect)), 1)};
    return {std::max(int(std::trunc(kFieldEdge * aspect)), 1), kFieldEdge};
}

namespace {

std::optional<Built> built(const std::vector<Push>& list, double aspect) {
    if (list.empty() || !(aspect > 0) || !std::isfinite(aspect)) return std::nullopt;
    Key key{list, aspect};
    const std::size_t hash = key.hash();
    if (auto hit = cache().find(key, hash)) return *hit;
    const FieldSize size = fieldSize(aspect);
    Field f(size);
    for (const Push& p : list)
        if (usable(p)) f.add(p);
    Built out = f.image();
    ++builds;
    if (!out.image) return std::nullopt;
    if (key == key) cache().insert(std::move(key), hash, out, std::size_t(size.width) * size.height * 16);
    return out;
}

}  // namespace

Image field(const std::vector<Push>& list, double aspect) {
    const std::optional<Built> b = built(list, aspect);
    return b ? b->image : Image();
}

namespace {

// Where apply() resamples an image of extent E through the built field: where
// the stretched field moves anything (its bilinear reads reach one field
// pixel beyond the support); elsewhere a read at the pixel's own centre
// returns the pixel itself.
Rect resampled(const Built& b, const Rect& E) {
    if (b.support.empty()) return Rect();
    const Rect fe = b.image.extent();
    const double sx = E.width / fe.width, sy = E.height / fe.height;
    const imaging::IRect fs = b.support.outset(1, 1);
    return Rect::fromEdges(E.x + fs.x0() * sx, E.y + fs.y0() * sy, E.x + fs.x1() * sx, E.y + fs.y1() * sy)
        .outsetBy(1)
        .intersected(E);
}

// The field's reads around a destination pixel of the keep mask: two pixels.
constexpr double kKeepReach = 2;

}  // namespace

Rect keepArea(const std::vector<Push>& list, const Rect& E) {
    if (list.empty() || E.isEmpty() || E.isInfinite()) return Rect();
    const std::optional<Built> b = built(list, E.width / std::max(E.height, 1.0));
    if (!b) return Rect();
    const Rect S = resampled(*b, E);
    return S.isEmpty() ? Rect() : S.outsetBy(kKeepReach);
}

Image apply(const std::vector<Push>& list, const Image& image, const Image& keep, const Image& again) {
    if (list.empty() || !image) return image;
    const Rect E = image.extent();
    if (E.isEmpty() || E.isInfinite()) return image;
    const double L = std::max(E.width, E.height);
    const std::optional<Built> b = built(list, E.width / std::max(E.height, 1.0));
    if (!b) return image;
    // A field of zeros moves nothing.
    if (b->support.empty()) return image;
    const Rect fe = b->image.extent();
    // Only where the stretched field moves anything is the image resampled.
    const Rect S = resampled(*b, E);
    if (S.isEmpty()) return image;
    // Bilinear reads reach one pixel beyond the displaced position, which
    // lies as far from the pixel as the field moves in that direction (a
    // bilinear read of the field, scaled down by the keep mask, moves no
    // further than its texels). The kernels read the field at its own size,
    // as stretched over the frame: the part of it under the destination,
    // and a pixel around.
    const double left = b->left * L + 2, right = b->right * L + 2, down = b->down * L + 2, up = b->up * L + 2;
    auto grownBy = [](const Rect& r, double m) { return Rect{r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m}; };
    auto read = [=](const Rect& r) {
        return Rect::fromEdges(r.minX() - left, r.minY() - down, r.maxX() + right, r.maxY() + up);
    };
    // A destination rectangle of the frame on an extent stretched onto it.
    auto onto = [E](const Rect& dest, const Rect& from) {
        const double kx = from.width / E.width, ky = from.height / E.height;
        return Rect{from.x + (dest.x - E.x) * kx, from.y + (dest.y - E.y) * ky, dest.width * kx, dest.height * ky};
    };
    const Rect ke = keep ? keep.extent() : Rect();
    const imaging::GeneralKernel::RoiFunction roi = [=](int input, const Rect& dest) {
        if (input == 0) return read(dest);
        return grownBy(onto(dest, input == 1 ? fe : ke), kKeepReach);
    };
    // The kernel is laid over the frame and cut to where it resamples: a
    // render then holds the warped pixels over that part alone, where a
    // kernel of that extent read by the blend over the frame would be held
    // over all of it.
    const Image from = again && again.extent() == E ? again : image;
    Image out;
    if (keep) {
        const imaging::GeneralKernel k = Kernels::remapStretched(L, E, fe, ke);
        if (k.isValid()) out = k.apply(E, {from.clampedToExtent(), b->image, keep.clampedToExtent()}, roi);
    }
    if (!out) {
        const imaging::GeneralKernel k = Kernels::remapStretched(L, E, fe, std::nullopt);
        if (!k.isValid()) return image;
        out = k.apply(E, {from.clampedToExtent(), b->image}, roi);
    }
    if (!out) return image;
    const Image inside = Image::constantColor(imaging::Color::white()).cropped(S);
    return imaging::filters::blendWithMask(out.cropped(S), image, inside).orElse(image).cropped(E);
}

int fieldBuilds() { return builds.load(); }

}  // namespace qf::Liquify
