#include "engine/masks/BrushGrid.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "core/Sha256.h"
#include "engine/masks/LruCache.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Parallel.h"
#include "recipe/BrushPath.h"
#include "recipe/Hasher.h"

namespace qf::BrushGrid {

using imaging::AffineTransform;
using imaging::Bitmap;
using imaging::Encoding;
using imaging::Image;
using imaging::PixelFormat;
using imaging::Point;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

constexpr int kGridEdge = 1024;

// What a grid depends on. `guide` is the digest of the image under the brush
// as drawn on the grid (empty without edge following).
struct Key {
    QList<BrushStroke> strokes;
    double feather = 0;
    Size size;
    std::string guide;

    friend bool operator==(const Key& a, const Key& b) {
        return a.feather == b.feather && a.size == b.size && a.guide == b.guide && sameList(a.strokes, b.strokes);
    }
    std::size_t hash() const {
        Hasher h;
        h.addAll(strokes, feather, size.w, size.h, std::string_view(guide));
        return h.finish();
    }
};

// A drawn grid and the grid pixels where it is not black (empty when it is
// black everywhere).
struct Grid {
    Image image;
    imaging::IRect support;
};

// About 48 full-size grids (0.7 MB each at 3:2).
LruCache<Key, Grid>& cache() {
    static LruCache<Key, Grid> instance(64, 48u << 20);
    return instance;
}

std::atomic<int> draws{0};

// The context all brush work renders through: values go out as the image
// holds them (no colour conversion), clamped to 0..1 in 8-bit formats.
const imaging::Context& maskContext() {
    static const imaging::Context context;
    return context;
}

Rect gridRect(Size s) { return {0, 0, double(s.w), double(s.h)}; }

double featherOf(const MaskLayer& layer) { return layer.feather > 0 ? std::min(layer.feather, 0.95) : 0.0; }

// Rendered once into an 8-bit grey bitmap so later renders read pixels; the
// image itself (and the whole grid as its support) when that render fails.
Grid settle(const Image& grid, Size s) {
    auto bm = maskContext().render(grid, gridRect(s), PixelFormat::Gray8, Encoding::raw);
    if (!bm) return {grid, {0, 0, s.w, s.h}};
    int x0 = s.w, x1 = 0, y0 = s.h, y1 = 0;  // grid rows count upward
    for (int row = 0; row < s.h; ++row) {
        const std::uint8_t* p = bm->row<std::uint8_t>(row);
        const std::uint8_t* first = std::find_if(p, p + s.w, [](std::uint8_t v) { return v != 0; });
        if (first == p + s.w) continue;
        const std::uint8_t* last = std::find_if(std::make_reverse_iterator(p + s.w), std::make_reverse_iterator(p),
                                                [](std::uint8_t v) { return v != 0; })
                                       .base();
        x0 = std::min(x0, int(first - p)), x1 = std::max(x1, int(last - p));
        y0 = std::min(y0, s.h - 1 - row), y1 = std::max(y1, s.h - row);
    }
    const imaging::IRect support = imaging::IRect::fromEdges(x0, y0, x1, y1);
    const Image black = Image::constantColor({0, 0, 0, 1}).cropped(gridRect(s));
    if (support.empty()) return {black, support};
    // Only the painted part is kept (with a black pixel round it for the
    // stretching's interpolation), laid on black: a small heal spot holds a
    // few hundred bytes instead of a whole grid, so hundreds of spots stay cheap.
    const imaging::IRect kept = support.outset(1, 1).intersected({0, 0, s.w, s.h});
    if (kept.area() * 2 > static_cast<long long>(s.w) * s.h)
        return {Image::fromBitmap(std::make_shared<const Bitmap>(std::move(*bm))), support};
    Bitmap part(kept.w, kept.h, PixelFormat::Gray8, Encoding::raw);
    for (int r = 0; r < kept.h; ++r) {
        const std::uint8_t* from = bm->row<std::uint8_t>(s.h - kept.y1() + r) + kept.x;
        std::copy(from, from + kept.w, part.row<std::uint8_t>(r));
    }
    const Image painted = Image::fromBitmap(std::make_shared<const Bitmap>(std::move(part)))
                              .translated(kept.x, kept.y);
    return {painted.composited(black), support};
}

// A grey canvas, rows from the top, drawn with anti-aliased discs.
class Canvas {
public:
    explicit Canvas(Size s) : s_(s), v_(static_cast<std::size_t>(s.w) * s.h, 0.0f) {}

    // A disc about (cx, cy) in grid pixels (y up).
    void disc(double cx, double cy, double r, float fill) {
        if (!(r > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return;
        // A disc over the whole grid makes it uniform; another one of the
        // same fill changes nothing.
        const double inner = r - 0.5;
        const bool covers = inner > 0 && std::hypot(std::max(cx, s_.w - cx), std::max(cy, s_.h - cy)) <= inner;
        if (covers) {
            if (uniform_ != fill) std::fill(v_.begin(), v_.end(), fill);
            uniform_ = fill;
            return;
        }
        const int x0 = int(std::clamp(std::floor(cx - r - 1), 0.0, double(s_.w)));
        const int x1 = int(std::clamp(std::ceil(cx + r + 1), 0.0, double(s_.w)));
        const int y0 = int(std::clamp(std::floor(cy - r - 1), 0.0, double(s_.h)));
        const int y1 = int(std::clamp(std::ceil(cy + r + 1), 0.0, double(s_.h)));
        if (x0 >= x1 || y0 >= y1) return;
        const imaging::IRect box = imaging::IRect::fromEdges(x0, y0, x1, y1);
        if (uniform_ > 0) drawn_ = {0, 0, s_.w, s_.h};  // drawn on a filled canvas
        else if (uniform_ == 0) drawn_ = box;
        else drawn_ = drawn_.united(box);
        uniform_ = -1;
        for (int y = y0; y < y1; ++y) {
            float* row = v_.data() + static_cast<std::size_t>(s_.h - 1 - y) * s_.w;
            const double dy = y + 0.5 - cy;
            for (int x = x0; x < x1; ++x) {
                const double dx = x + 0.5 - cx;
                const double cover = std::clamp(r + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                if (cover > 0) row[x] += (fill - row[x]) * float(cover);
            }
        }
    }

    Image image() const {
        // The bitmap starts black, as the canvas is outside what was drawn:
        // only that part is converted (a heal spot's few hundred pixels, not
        // the whole grid for each spot).
        Bitmap bm(s_.w, s_.h, PixelFormat::Gray8, Encoding::raw);
        const imaging::IRect d = drawn();
        for (int y = d.y0(); y < d.y1(); ++y) {
            const std::size_t row = static_cast<std::size_t>(s_.h - 1 - y) * s_.w;
            for (int x = d.x0(); x < d.x1(); ++x)
                bm.bytes[row + x] = static_cast<std::uint8_t>(std::lround(std::clamp(v_[row + x], 0.0f, 1.0f) * 255));
        }
        return Image::fromBitmap(std::move(bm));
    }

    // The part of the canvas (grid pixels, y up) outside which it is
    // black: the whole canvas once filled, empty while nothing is drawn.
    imaging::IRect drawn() const {
        if (uniform_ > 0) return {0, 0, s_.w, s_.h};
        return uniform_ == 0 ? imaging::IRect{} : drawn_;
    }

private:
    Size s_;
    std::vector<float> v_;
    float uniform_ = 0;  // the value of a uniform canvas, −1 once drawn on
    imaging::IRect drawn_;  // where discs were drawn since it was last uniform
};

// The feather's blur radius on the grid: 0.55 · feather · the mean radius of
// the painting strokes (none without painting strokes).
double softness(const MaskLayer& layer, Size s) {
    double sum = 0;
    int painting = 0;
    for (const BrushStroke& st : layer.strokes)
        if (!st.erase) sum += st.radius * s.longEdge(), ++painting;
    return 0.55 * featherOf(layer) * (painting ? sum / painting : 0);
}

// The painted strokes, dabs shrunk and blurred by the feather.
Image paint(const MaskLayer& layer, Size s) {
    const double f = featherOf(layer), M = s.longEdge();

    Canvas canvas(s);
    for (const BrushStroke& st : layer.strokes) {
        const double r = (1 - 0.3 * f) * st.radius * M;
        const float fill = st.erase ? 0.0f : 1.0f;
        BrushPath::forEachDab(st.points, r, s.w, s.h, [&](double x, double y) { canvas.disc(x, y, r, fill); });
    }
    Image grid = canvas.image();
    const double b = softness(layer, s);
    if (b > 0.5) {
        Image blurred = filters::gaussianBlur(grid.clampedToExtent(), b);
        // The blur is worked out only as far as it carries the dabs: four
        // of its radii beyond them it leaves less than a tenth of a grey
        // step, black in the grid's 8 bits. A heal spot blurs a few
        // thousand pixels rather than the whole grid.
        const int m = int(std::ceil(4 * b)) + 2;
        const imaging::IRect all{0, 0, s.w, s.h}, near = canvas.drawn().outset(m, m).intersected(all);
        const Image black = Image::constantColor({0, 0, 0, 1});
        if (blurred && near.area() < all.area())
            blurred = near.empty() ? black : blurred.cropped(near.toRect()).composited(black);
        grid = blurred.cropped(gridRect(s)).orElse(grid);
    }
    return grid;
}

// Colour feature of one 8-bit RGBA pixel: weighted luma, red–green and
// yellow–blue.
struct Feature {
    float l, rg, yb;
};
Feature featureAt(const std::uint8_t* p) {
    const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
    return {0.6f * (0.3f * r + 0.59f * g + 0.11f * b), r - g, (r + g) / 2 - b};
}

// The reach of a stroke's dabs in the edge following: its radius on the grid,
// and for a painting stroke the feather's reach besides.
double followReach(const BrushStroke& st, double M, double reach) { return st.radius * M + (st.erase ? 0.0 : reach); }

// The grid pixels the edge following reads the guide at: around the dabs of
// the painting strokes, within their reach (a pixel more each side for the
// centre pixel of a dab just off the grid). Empty when nothing paints.
imaging::IRect guideBox(const MaskLayer& layer, Size s, double reach) {
    const double M = s.longEdge();
    imaging::IRect box;
    for (const BrushStroke& st : layer.strokes) {
        const double R = followReach(st, M, reach);
        if (st.erase || !(R >= 0) || !std::isfinite(R)) continue;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        // The dabs lie on the segments between the points.
        BrushPath::forEachSegment(
            st.points, s.w, s.h,
            [&](double x, double y) { x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y); },
            [&](double, double, double x, double y) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            });
        if (!(x0 <= x1)) continue;
        const double lo = -4.0 * kGridEdge, hi = 5.0 * kGridEdge;  // the grid with room, so casts stay in range
        box = box.united(imaging::IRect::fromEdges(
            static_cast<long long>(std::floor(std::clamp(x0 - R, lo, hi))) - 1,
            static_cast<long long>(std::floor(std::clamp(y0 - R, lo, hi))) - 1,
            static_cast<long long>(std::ceil(std::clamp(x1 + R, lo, hi))) + 2,
            static_cast<long long>(std::ceil(std::clamp(y1 + R, lo, hi))) + 2));
    }
    return box.intersected({0, 0, s.w, s.h});
}

// Per dab, the pixels within reach whose colour is close to the colour under
// the dab's centre: 1 up to a feature distance of 0.07, falling to 0 at 0.14.
// `guide` holds the grid pixels of `box` (guideBox), rows from the top.
//
// A wide feather lends every dab of a layer its reach, so a stroke of a fine
// brush can compare hundreds of thousands of pixels at each of its thousands
// of dabs. The colours are therefore worked out once per pixel, each dab
// walks only the pixels of its disc row by row, and the grid's rows are cut
// into bands worked on side by side, each band taking every dab in order
// (erasing strokes must still black out what earlier strokes found, and
// later ones find it again), so the result is the same as one pass.
Image sameColour(const MaskLayer& layer, const Bitmap& guide, const imaging::IRect& box, Size s, double reach) {
    const int w = s.w, h = s.h;
    const double M = s.longEdge();
    Bitmap a(w, h, PixelFormat::Gray8, Encoding::raw);
    std::fill(a.bytes.begin(), a.bytes.end(), std::uint8_t{0});

    // The features of the box's pixels, rows from the bottom (grid y up).
    std::vector<Feature> features(static_cast<std::size_t>(box.w) * box.h);
    imaging::parallelFor(0, box.h, 32, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* p = guide.row<std::uint8_t>(box.h - 1 - y);
            Feature* f = features.data() + static_cast<std::size_t>(y) * box.w;
            for (int x = 0; x < box.w; ++x) f[x] = featureAt(p + 4 * x);
        }
    });
    auto featureRow = [&](int y) { return features.data() + static_cast<std::size_t>(y - box.y0()) * box.w - box.x0(); };

    // Past this squared distance (a little over 0.14²) nothing is kept.
    constexpr float kFar = 0.0197f;
    const int bands = std::clamp(h / 16, 1, 4 * std::max(1, imaging::maxThreads()));
    const int bandRows = (h + bands - 1) / bands;
    imaging::parallelFor(0, bands, 1, [&](int b0, int b1) {
        const int rowLo = b0 * bandRows, rowHi = std::min(h, b1 * bandRows);  // grid rows [lo, hi), y up
        for (const BrushStroke& st : layer.strokes) {
            const double R = followReach(st, M, reach);
            if (!(R >= 0) || !std::isfinite(R)) continue;
            BrushPath::forEachDab(st.points, st.radius * M, s.w, s.h, [&](double cx, double cy) {
                const int x0 = int(std::max(0.0, std::trunc(std::max(cx - R, -1.0))));
                const int x1 = int(std::min(double(w - 1), std::trunc(std::min(cx + R, double(w)))));
                const int y0 = std::max(rowLo, int(std::max(0.0, std::trunc(std::max(cy - R, -1.0)))));
                const int y1 = std::min(rowHi - 1, int(std::min(double(h - 1), std::trunc(std::min(cy + R, double(h))))));
                if (x0 > x1 || y0 > y1) return;
                Feature fs{};
                if (!st.erase) {
                    const int sx = int(std::clamp(std::trunc(cx), 0.0, double(w - 1)));
                    const int sy = int(std::clamp(std::trunc(cy), 0.0, double(h - 1)));
                    fs = featureRow(sy)[sx];
                }
                const double R2 = R * R;
                auto inside = [&](int x, double dy2) {
                    const double dx = x - cx;
                    return !(dx * dx + dy2 > R2);
                };
                for (int y = y0; y <= y1; ++y) {
                    const double dy = y - cy, dy2 = dy * dy;
                    if (dy2 > R2) continue;
                    // The row's run of the disc, found from the square root
                    // and settled by the same test a pixel-by-pixel walk makes.
                    const double half = std::sqrt(R2 - dy2);
                    int xa = int(std::ceil(std::clamp(cx - half, double(x0), double(x1) + 1)));
                    int xb = int(std::floor(std::clamp(cx + half, double(x0) - 1, double(x1))));
                    while (xa > x0 && inside(xa - 1, dy2)) --xa;
                    while (xa <= xb && !inside(xa, dy2)) ++xa;
                    while (xb < x1 && inside(xb + 1, dy2)) ++xb;
                    while (xb >= xa && !inside(xb, dy2)) --xb;
                    if (xa > xb) continue;
                    std::uint8_t* row = a.bytes.data() + static_cast<std::size_t>(h - 1 - y) * w;
                    if (st.erase) {
                        std::fill(row + xa, row + xb + 1, std::uint8_t{0});
                        continue;
                    }
                    const Feature* f = featureRow(y);
                    for (int x = xa; x <= xb; ++x) {
                        std::uint8_t& v = row[x];
                        if (v == 255) continue;
                        const float d2 = (f[x].l - fs.l) * (f[x].l - fs.l) + (f[x].rg - fs.rg) * (f[x].rg - fs.rg) +
                                         (f[x].yb - fs.yb) * (f[x].yb - fs.yb);
                        if (d2 >= kFar) continue;
                        const float d = std::sqrt(d2);
                        if (d <= 0.07f) v = 255;
                        else if (d < 0.14f) v = std::max<std::uint8_t>(v, std::uint8_t((0.14f - d) * 255 / 0.07f));
                    }
                }
            });
        }
    });
    Image map = Image::fromBitmap(std::move(a));
    return filters::gaussianBlur(map.clampedToExtent(), 1.0).cropped(gridRect(s));
}

Grid paintedGrid(const MaskLayer& layer, Size s) {
    Key key{layer.strokes, featherOf(layer), s, {}};
    const std::size_t hash = key.hash();
    if (auto hit = cache().find(key, hash)) return *hit;
    ++draws;
    Grid grid = settle(paint(layer, s), s);
    cache().insert(std::move(key), hash, grid, static_cast<std::size_t>(s.w) * s.h);
    return grid;
}

AffineTransform toGrid(Size s, const Rect& extent) {
    return AffineTransform::translation(-extent.minX(), -extent.minY()).scaledBy(s.w / extent.width, s.h / extent.height);
}

Grid refinedGrid(const MaskLayer& layer, Size s, const Rect& extent, const Image& guide) {
    const Grid painted = paintedGrid(layer, s);
    const double reach = 2.2 * softness(layer, s);
    // Only the pixels under the brush are rendered: a stroke over a corner
    // of a full-size photo works out that corner of the image, not all of it.
    const imaging::IRect box = guideBox(layer, s, reach);
    if (box.empty()) return painted;
    auto pixels = maskContext().render(guide.transformed(toGrid(s, extent)), box.toRect(), PixelFormat::RGBA8,
                                       Encoding::raw);
    if (!pixels) return painted;

    std::string digest = std::to_string(box.x) + "," + std::to_string(box.y) + "," + std::to_string(box.w) + "," +
                         std::to_string(box.h) + ":" +
                         sha256Hex(std::string_view(reinterpret_cast<const char*>(pixels->bytes.data()),
                                                    pixels->bytes.size()));
    Key key{layer.strokes, featherOf(layer), s, std::move(digest)};
    const std::size_t hash = key.hash();
    if (auto hit = cache().find(key, hash)) return *hit;
    ++draws;
    Image refined = painted.image;
    if (Image same = sameColour(layer, *pixels, box, s, reach))
        refined = filters::multiplyCompositing(painted.image, same).cropped(gridRect(s)).orElse(painted.image);
    const Grid grid = settle(refined, s);
    cache().insert(std::move(key), hash, grid, static_cast<std::size_t>(s.w) * s.h);
    return grid;
}

AffineTransform placing(Size s, const Rect& extent) {
    return AffineTransform::scale(extent.width / s.w, extent.height / s.h).translatedBy(extent.minX(), extent.minY());
}

}  // namespace

Size sizeFor(const Rect& e) {
    const double L = std::max(e.width, e.height);
    return {std::max(1, int(std::trunc(e.width * kGridEdge / L))), std::max(1, int(std::trunc(e.height * kGridEdge / L)))};
}

std::vector<Point> dabs(const QList<NPoint>& points, double r, Size grid) {
    std::vector<Point> out;
    BrushPath::forEachDab(points, r, grid.w, grid.h, [&](double x, double y) { out.push_back({x, y}); });
    return out;
}

Image mask(const MaskLayer& layer, const Rect& extent, const Image& guide) {
    if (layer.strokes.isEmpty() || extent.isEmpty() || extent.isInfinite()) return {};
    const Size s = sizeFor(extent);
    const Grid grid = guide ? refinedGrid(layer, s, extent, guide) : paintedGrid(layer, s);
    if (!grid.image) return {};
    return grid.image.transformed(placing(s, extent)).cropped(extent);
}

Rect support(const MaskLayer& layer, const Rect& extent) {
    if (layer.strokes.isEmpty() || extent.isEmpty() || extent.isInfinite()) return {};
    const Size s = sizeFor(extent);
    const Grid grid = paintedGrid(layer, s);
    if (grid.support.empty()) return {};
    // One grid pixel more on each side for the stretching's interpolation.
    return placing(s, extent).apply(grid.support.outset(1, 1).toRect()).intersected(extent);
}

Rect guideArea(const MaskLayer& layer, const Rect& extent) {
    if (layer.strokes.isEmpty() || extent.isEmpty() || extent.isInfinite()) return {};
    const Size s = sizeFor(extent);
    const imaging::IRect box = guideBox(layer, s, 2.2 * softness(layer, s));
    if (box.empty()) return {};
    // The grid samples the image bilinearly: a pixel more around.
    return placing(s, extent).apply(box.outset(1, 1).toRect()).intersected(extent);
}

int drawCount() { return draws.load(); }

void clearCache() { cache().clear(); }

}  // namespace qf::BrushGrid
