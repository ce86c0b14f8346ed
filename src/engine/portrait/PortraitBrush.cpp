/*
 * Draws brush strokes as rows of overlapping discs on a small canvas and stretches the result over
 * the requested extent. mask() looks the drawing up by strokes and proportions; on a miss draw()
 * walks the stroke points, Canvas gathers the discs in two float planes, and the planes become a
 * slightly blurred image. The cache and the draw counter are shared by the whole process. Strokes
 * must be drawn in list order, since each disc raises one plane and lowers the other.
 */
#include "engine/portrait/PortraitBrush.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/masks/LruCache.h"
#include "imaging/Filters.h"
#include "recipe/Hasher.h"

namespace qf::PortraitBrush {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;

namespace {

constexpr double kCanvasEdge = 1024;
// A damaged recipe can put a point far outside the frame; a segment never
// lays more discs than this.
constexpr double kMaxDiscsPerSegment = 65536;

struct Key {
    QList<BrushStroke> strokes;
    // Width over height in whole thousandths: 6000 by 4000 and 1500 by 1000 both give 1500 and
    // share one drawing.
    std::int64_t aspect = 0;
    friend bool operator==(const Key& a, const Key& b) { return a.aspect == b.aspect && sameList(a.strokes, b.strokes); }
    std::size_t hash() const {
        Hasher h;
        h.addAll(strokes, aspect);
        return h.finish();
    }
};

LruCache<Key, Image>& cache() {
    static LruCache<Key, Image> instance(48, 96u << 20);
    return instance;
}

std::atomic<int> draws{0};

// Red and green planes, rows from the bottom; a disc sets its channel and
// clears the other, anti-aliased.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), red_(std::size_t(w) * h, 0.0f), green_(std::size_t(w) * h, 0.0f) {}

    void disc(double cx, double cy, double r, bool erase) {
        std::vector<float>& on = erase ? green_ : red_;
        std::vector<float>& off = erase ? red_ : green_;
        // A disc over the whole canvas makes it uniform; another one of the
        // same kind then changes nothing.
        const double inner = r - 0.5;
        // Measures to the farthest corner, also for a centre outside the canvas. On 1024 by 768
        // with a central disc that distance is 640, so a radius of 640.5 or more takes this short
        // way.
        if (inner > 0 && std::hypot(std::max(cx, w_ - cx), std::max(cy, h_ - cy)) <= inner) {
            if (uniform_ != int(erase)) {
                std::fill(on.begin(), on.end(), 1.0f);
                std::fill(off.begin(), off.end(), 0.0f);
            }
            uniform_ = int(erase);
            return;
        }
        // Clamped as doubles first, because converting a far-off coordinate straight to int would
        // be undefined. The extra pixel leaves room for the soft edge.
        const int x0 = int(std::clamp(std::floor(cx - r - 1), 0.0, double(w_)));
        const int x1 = int(std::clamp(std::ceil(cx + r + 1), 0.0, double(w_)));
        const int y0 = int(std::clamp(std::floor(cy - r - 1), 0.0, double(h_)));
        const int y1 = int(std::clamp(std::ceil(cy + r + 1), 0.0, double(h_)));
        if (x0 >= x1 || y0 >= y1) return;
        // Set only once the disc touches the canvas; a disc wholly outside leaves a uniform canvas
        // uniform.
        uniform_ = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                // The edge is one pixel wide: with radius 10, cover is 1 at distance 9.5, 0.5 at
                // 10 and 0 at 10.5.
                const float cover = float(std::clamp(r + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0));
                if (cover <= 0) continue;
                const std::size_t i = std::size_t(y) * w_ + x;
                // Both planes move towards their target by the same fraction, so each stays within
                // 0 to 1 and their sum never passes 1. Half cover over 0.5 and 0.5 gives 0.75 and
                // 0.25.
                on[i] += (1 - on[i]) * cover;
                off[i] -= off[i] * cover;
            }
    }

    Image image() const {
        Bitmap bm(w_, h_, imaging::PixelFormat::RGBA8, imaging::Encoding::raw);
        for (int row = 0; row < h_; ++row) {
            std::uint8_t* p = bm.row<std::uint8_t>(row);
            // Bitmap rows run from the top and the planes from the bottom, so row 0 takes the last
            // plane row.
            const std::size_t from = std::size_t(h_ - 1 - row) * w_;
            for (int x = 0; x < w_; ++x) {
                p[4 * x] = std::uint8_t(std::lround(red_[from + x] * 255));
                p[4 * x + 1] = std::uint8_t(std::lround(green_[from + x] * 255));
                p[4 * x + 2] = 0;
                p[4 * x + 3] = 255;
            }
        }
        return Image::fromBitmap(std::move(bm));
    }

private:
    int w_, h_;
    std::vector<float> red_, green_;
    int uniform_ = -1;  // 0 all painted, 1 all erased, -1 neither
};

bool finitePoint(const NPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Image draw(const QList<BrushStroke>& strokes, int w, int h) {
    Canvas canvas(w, h);
    const double side = std::max(w, h);
    for (const BrushStroke& stroke : strokes) {
        const double r = stroke.radius * side;
        // Written as a negation so that a NaN radius is skipped along with zero and negative ones.
        if (!(r > 0) || !std::isfinite(r)) continue;
        // A radius of 0.02 on a 1024 canvas is 20.48 pixels and steps by 4.096; tiny brushes still
        // advance half a pixel.
        const double step = std::max(0.2 * r, 0.5);
        bool first = true;
        double qx = 0, qy = 0;
        for (const NPoint& point : stroke.points) {
            if (!finitePoint(point)) continue;
            const double px = point.x * w, py = (1 - point.y) * h;
            if (first) {
                canvas.disc(px, py, r, stroke.erase);
                first = false;
            } else {
                // At least one disc, so the segment's end is covered however short it is. Counting
                // starts at 1 because the previous point already has its disc.
                const double n = std::clamp(std::trunc(std::hypot(px - qx, py - qy) / step), 1.0, kMaxDiscsPerSegment);
                for (int k = 1; k <= int(n); ++k)
                    canvas.disc(qx + (px - qx) * k / n, qy + (py - qy) * k / n, r, stroke.erase);
            }
            // A skipped point does not get here, so the next finite one is joined to the last
            // finite one.
            qx = px, qy = py;
        }
    }
    const Image raw = canvas.image();
    if (!raw) return {};
    const Rect frame{0, 0, double(w), double(h)};
    // Clamping first keeps paint at the border from fading into emptiness; the crop then removes
    // the endless edge.
    return imaging::filters::gaussianBlur(raw.clampedToExtent(), 1.5).orElse(raw).cropped(frame);
}

}  // namespace

Image mask(const QList<BrushStroke>& strokes, const Rect& extent) {
    if (strokes.isEmpty() || extent.isEmpty() || extent.isInfinite()) return {};
    const double s = kCanvasEdge / std::max(extent.width, extent.height);
    const int w = std::max(int(std::trunc(extent.width * s)), 1);
    // A very flat extent would truncate to zero rows: 5000 by 1 gives 0.2, raised to 1.
    const int h = std::max(int(std::trunc(extent.height * s)), 1);
    const Key key{strokes, static_cast<std::int64_t>(std::trunc(extent.width / std::max(extent.height, 1.0) * 1000))};
    const std::size_t hash = key.hash();
    Image drawn;
    if (auto hit = cache().find(key, hash)) {
        drawn = *hit;
    } else {
        drawn = draw(strokes, w, h);
        if (!drawn) return {};
        ++draws;
        // A key holding a NaN equals nothing and would never be found again.
        if (key == key) cache().insert(key, hash, drawn, std::size_t(w) * h * 4);
    }
    // Scales from the drawing's own size, since a cached one may come from an extent of slightly
    // different proportions. Scaling comes before the move, so the offset is not scaled.
    const Rect g = drawn.extent();
    return drawn.transformed(imaging::AffineTransform::scale(extent.width / g.width, extent.height / g.height))
        .translated(extent.x, extent.y)
        .cropped(extent);
}

int drawCount() { return draws.load(); }

}  // namespace qf::PortraitBrush
