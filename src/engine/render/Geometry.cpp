#include "engine/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "imaging/Filters.h"

namespace qf::Geometry {

using imaging::AffineTransform;
using imaging::Image;
using imaging::Point;
using imaging::Rect;

namespace {

constexpr double pi = 3.14159265358979323846;

int turnsOf(const Adjustments& r) { return static_cast<int>(((r.quarterTurns % 4) + 4) % 4); }

Image toOrigin(const Image& image) {
    Rect e = image.extent();
    if (e.x == 0 && e.y == 0) return image;
    return image.translated(-e.x, -e.y);
}

Rect scaledAbout(const Rect& r, double t, Point c) {
    double w = r.width * t, h = r.height * t;
    return {c.x - w / 2, c.y - h / 2, w, h};
}

// Largest scale in [0, 1] (30 halvings) of `r` about `c` that stays inside.
double bisect(const Rect& r, Point c, const Quad& quad) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 30; ++i) {
        double t = (lo + hi) / 2;
        if (inside(scaledAbout(r, t, c), quad)) lo = t;
        else hi = t;
    }
    return lo;
}

bool neutralShape(const Adjustments& r) {
    return turnsOf(r) == 0 && !r.flipHorizontal && r.perspectiveVertical == 0 && r.perspectiveHorizontal == 0 &&
           r.rotation == 0;
}

}  // namespace

Image orient(const Image& image, const Adjustments& recipe) {
    Image out = toOrigin(image);
    if (!out) return out;
    // Exact matrices, so quarter turns copy pixels instead of resampling.
    switch (turnsOf(recipe)) {
        case 1: out = toOrigin(out.transformed({0, -1, 1, 0, 0, 0})); break;
        case 2: out = toOrigin(out.transformed({-1, 0, 0, -1, 0, 0})); break;
        case 3: out = toOrigin(out.transformed({0, 1, -1, 0, 0, 0})); break;
        default: break;
    }
    if (recipe.flipHorizontal) out = toOrigin(out.transformed({-1, 0, 0, 1, out.extent().width, 0}));
    return out;
}

Quad corners(const Adjustments& r, double w, double h) {
    const double a = w * r.perspectiveVertical / 100 * 0.2;
    const double b = h * r.perspectiveHorizontal / 100 * 0.2;
    Quad q{Point{-std::max(a, 0.0), h + std::max(-b, 0.0)}, Point{w + std::max(a, 0.0), h + std::max(b, 0.0)},
           Point{w + std::max(-a, 0.0), -std::max(b, 0.0)}, Point{-std::max(-a, 0.0), -std::max(-b, 0.0)}};
    if (r.rotation != 0) {
        const double th = -r.rotation * pi / 180, cs = std::cos(th), sn = std::sin(th);
        const double cx = w / 2, cy = h / 2;
        for (Point& p : q) {
            double dx = p.x - cx, dy = p.y - cy;
            p = {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
        }
    }
    return q;
}

bool contains(const Quad& quad, Point p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Point& a = quad[i];
        const Point& b = quad[(i + 1) % 4];
        double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(cross) < 1e-9) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

bool inside(const Rect& r, const Quad& quad) {
    const double e = 1e-6;
    const Point pts[4] = {{r.minX() + e, r.minY() + e},
                          {r.maxX() - e, r.minY() + e},
                          {r.maxX() - e, r.maxY() - e},
                          {r.minX() + e, r.maxY() - e}};
    for (const Point& p : pts)
        if (!contains(quad, p)) return false;
    return true;
}

Rect fit(const Rect& rect, const Quad& quad) {
    Rect r = rect.intersected({0, 0, 1, 1});
    if (r.isEmpty() || r.width < 0.01 || r.height < 0.01) r = {0, 0, 1, 1};
    if (inside(r, quad)) return r;
    const Point c{r.midX(), r.midY()};
    if (contains(quad, c)) {
        double lo = bisect(r, c, quad);
        if (lo > 0.02) return scaledAbout(r, lo, c);
    }
    const Point middle{0.5, 0.5};
    if (contains(quad, middle)) {
        Rect centred{0.5 - r.width / 2, 0.5 - r.height / 2, r.width, r.height};
        double lo = bisect(centred, middle, quad);
        if (lo > 0.02) return scaledAbout(centred, lo, middle);
    }
    return r;
}

Rect defaultCrop(const Adjustments& recipe, const GeometryLayout& layout) {
    double ratio = layout.photoAspect;
    switch (recipe.cropAspect) {
        case CropAspect::free:
        case CropAspect::original: ratio = layout.photoAspect; break;
        case CropAspect::square: ratio = 1; break;
        case CropAspect::r4x5: ratio = 0.8; break;
        case CropAspect::r5x4: ratio = 1.25; break;
        case CropAspect::r2x3: ratio = 2.0 / 3; break;
        case CropAspect::r3x2: ratio = 1.5; break;
        case CropAspect::r3x4: ratio = 0.75; break;
        case CropAspect::r4x3: ratio = 4.0 / 3; break;
        case CropAspect::r9x16: ratio = 9.0 / 16; break;
        case CropAspect::r16x9: ratio = 16.0 / 9; break;
    }
    double r = ratio / layout.boxAspect;
    if (r >= 1) return {0, (1 - 1 / r) / 2, 1, 1 / r};
    return {(1 - r) / 2, 0, r, 1};
}

GeometryLayout layout(const Adjustments& recipe, double photoWidth, double photoHeight) {
    double w = photoWidth, h = photoHeight;
    if (turnsOf(recipe) % 2 == 1) std::swap(w, h);
    Quad c = corners(recipe, w, h);
    double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Point& p : c) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    double bw = maxX - minX, bh = maxY - minY;
    if (bw <= 1) bw = 1;
    if (bh <= 1) bh = 1;
    GeometryLayout out;
    for (int i = 0; i < 4; ++i) out.quad[i] = {(c[i].x - minX) / bw, (maxY - c[i].y) / bh};
    out.boxAspect = bw / bh;
    out.photoAspect = w / (h <= 1 ? 1 : h);
    Rect chosen = recipe.crop ? Rect{recipe.crop->x, recipe.crop->y, recipe.crop->w, recipe.crop->h}
                              : defaultCrop(recipe, out);
    out.crop = fit(chosen, out.quad);
    return out;
}

Image apply(const Adjustments& recipe, const Image& image, bool cropping) {
    if (!image) return image;
    if (neutralShape(recipe) && !recipe.crop && (!cropping || recipe.cropAspect == CropAspect::original))
        return image;
    const Rect inputExtent = image.extent();
    Image out = orient(image, recipe);
    Rect e = out.extent();
    if (recipe.rotation != 0 || recipe.perspectiveVertical != 0 || recipe.perspectiveHorizontal != 0) {
        Quad c = corners(recipe, e.width, e.height);
        double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
        for (const Point& p : c) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        const Rect box = Rect::fromEdges(minX, minY, maxX, maxY);
        Image source = out.clampedToExtent().cropped(e);
        Image warped = imaging::filters::perspectiveTransform(source, c[0], c[1], c[2], c[3]);
        out = (warped ? warped : out).cropped(box);
        e = out.extent();
    }
    if (cropping) {
        GeometryLayout l = layout(recipe, inputExtent.width, inputExtent.height);
        Rect px{e.minX() + l.crop.x * e.width, e.minY() + (1 - (l.crop.y + l.crop.height)) * e.height,
                l.crop.width * e.width, l.crop.height * e.height};
        out = out.cropped(px.integral().intersected(e));
    }
    return toOrigin(out);
}

std::optional<Rect> mapRect(const Adjustments& recipe, const Rect& rect, const Rect& extent, bool cropping) {
    if (neutralShape(recipe) && !recipe.crop && (!cropping || recipe.cropAspect == CropAspect::original))
        return rect;
    if (recipe.rotation != 0 || recipe.perspectiveVertical != 0 || recipe.perspectiveHorizontal != 0 ||
        rect.isInfinite() || extent.isEmpty() || extent.isInfinite())
        return std::nullopt;
    // The same moves as orient(), on the rectangle's edges.
    const Rect r = rect.offsetBy(-extent.x, -extent.y);
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY(), w = extent.width, h = extent.height;
    switch (turnsOf(recipe)) {
        case 1: std::tie(x0, y0, x1, y1) = std::make_tuple(y0, w - x1, y1, w - x0), std::swap(w, h); break;
        case 2: std::tie(x0, y0, x1, y1) = std::make_tuple(w - x1, h - y1, w - x0, h - y0); break;
        case 3: std::tie(x0, y0, x1, y1) = std::make_tuple(h - y1, x0, h - y0, x1), std::swap(w, h); break;
        default: break;
    }
    if (recipe.flipHorizontal) std::tie(x0, x1) = std::make_pair(w - x1, w - x0);
    Rect out = Rect::fromEdges(x0, y0, x1, y1);
    if (cropping) {
        const GeometryLayout l = layout(recipe, extent.width, extent.height);
        const Rect px{l.crop.x * w, (1 - (l.crop.y + l.crop.height)) * h, l.crop.width * w, l.crop.height * h};
        const Rect c = px.integral().intersected({0, 0, w, h});
        out = out.intersected(c).offsetBy(-c.x, -c.y);
    }
    return out;
}

}  // namespace qf::Geometry
