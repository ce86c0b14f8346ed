/*
 * Turns taps on a photo into soft masks of the connected area of similar colour around each tap.
 * The photo is rendered once at a small working size and fill() grows a region from each tap's
 * pixel; a second pass refills with the people mask where the tap lies in a person, then smooths
 * the edge. The free fills can be reused with another people mask, but need the same taps in the
 * same order, since they are matched by index. The masks come back in the working frame at the
 * origin, not in the photo's.
 */
#include "engine/detect/RegionPicker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/detect/MaskBitmaps.h"
#include "imaging/Filters.h"
#include "imaging/Parallel.h"

namespace qf::RegionPicker {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// The seed window and the filter sizes are in pixels of this working size, so they cover about the
// same share of any photo. A smaller photo is enlarged: 320 × 200 becomes 640 × 400.
constexpr double kWorkEdge = 640;
// A tap on a people mask byte this high lies inside a person.
constexpr std::uint8_t kInAPerson = 128;

struct Feature {
    float f0 = 0, f1 = 0, f2 = 0;
};

// Dividing by the largest channel takes brightness out of the two colour terms, so shading moves a
// colour little: (0.8, 0.4, 0.4) and (0.4, 0.2, 0.2) both give 0.25 and 0.125 and differ only in
// f0, 0.13 against 0.065. The floor of 0.08 keeps noise near black from counting as strong colour.
Feature featureOf(float r, float g, float b) {
    const float m = std::max({r, g, b, 0.08f});
    return {0.25f * (0.3f * r + 0.59f * g + 0.11f * b), 0.5f * (r - g) / m, 0.5f * ((r + g) / 2 - b) / m};
}

// The pixel a tap seeds its fill from, rows from the top.
std::pair<int, int> seedOf(const NPoint& point, int W, int H) {
    // A coordinate of 1.0 lands on `size` and is pulled back to the last index; a non-finite one
    // becomes 0 before the cast, which is undefined for it.
    auto clampIndex = [](double v, int size) { return std::clamp(int(std::trunc(v)), 0, size - 1); };
    return {clampIndex(std::isfinite(point.x) ? point.x * W : 0, W),
            clampIndex(std::isfinite(point.y) ? point.y * H : 0, H)};
}

float distance(const Feature& a, const Feature& b) {
    const float d0 = a.f0 - b.f0, d1 = a.f1 - b.f1, d2 = a.f2 - b.f2;
    return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

}  // namespace

// Tests luma and two colour differences centred on 0.5, for components in 0..1. (0.8, 0.6, 0.5)
// gives y 0.65, cb 0.42, cr 0.61 and s 0.375 and passes; a grey has cr 0.5 and fails.
bool isSkin(double r, double g, double b) {
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    const double cb = 0.5 - 0.168736 * r - 0.331264 * g + 0.5 * b;
    const double cr = 0.5 + 0.5 * r - 0.418688 * g - 0.081312 * b;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double s = hi > 0 ? (hi - lo) / hi : 0;
    return y > 0.12 && cb > 0.29 && cb < 0.5 && cr > 0.54 && cr < 0.68 && s < 0.68;
}

// Selected pixels come back as 255, others as 0. `rgba` holds four bytes per pixel without row
// padding; `people`, when not null, holds one byte per pixel in the same W × H layout.
std::vector<std::uint8_t> fill(const std::uint8_t* rgba, int W, int H, const std::uint8_t* people,
                               const NPoint& point, double tolerance) {
    const std::size_t n = std::size_t(W) * std::size_t(H);
    std::vector<std::uint8_t> selected(n, 0);
    if (W <= 0 || H <= 0 || !rgba) return selected;

    std::vector<Feature> feature(n);
    std::vector<float> luma(n);
    std::vector<std::uint8_t> skin(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = rgba + 4 * i;
        const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
        feature[i] = featureOf(r, g, b);
        luma[i] = 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
        skin[i] = isSkin(r, g, b) ? 1 : 0;
    }

    const auto [sx, sy] = seedOf(point, W, H);

    // The seed colour: the mean over the 5 × 5 window, clipped to the picture.
    Feature seed;
    int count = 0;
    for (int y = std::max(0, sy - 2); y <= std::min(H - 1, sy + 2); ++y)
        for (int x = std::max(0, sx - 2); x <= std::min(W - 1, sx + 2); ++x) {
            const Feature& f = feature[std::size_t(y) * W + x];
            seed.f0 += f.f0, seed.f1 += f.f1, seed.f2 += f.f2;
            ++count;
        }
    seed.f0 /= float(count), seed.f1 /= float(count), seed.f2 /= float(count);

    const std::size_t seedIndex = std::size_t(sy) * W + sx;
    // A tap outside every person fills freely.
    const bool gated = people && people[seedIndex] >= kInAPerson;
    const bool seedSkin = skin[seedIndex] != 0;
    // Tolerance 50 gives 0.16: a pixel must then lie within 0.16 of the seed colour and within
    // 0.096 of the neighbour it is reached from.
    const float t = float(0.05 + 0.22 * (std::isfinite(tolerance) ? tolerance : 0) / 100.0);
    // A greyish seed has little colour to tell surfaces apart, so its fill also limits the
    // relative luma step.
    const bool chromatic = std::abs(seed.f1) + std::abs(seed.f2) >= 0.12f;

    std::vector<std::size_t> stack{seedIndex};
    selected[seedIndex] = 255;
    while (!stack.empty()) {
        const std::size_t p = stack.back();
        stack.pop_back();
        const int px = int(p % std::size_t(W)), py = int(p / std::size_t(W));
        const std::array<std::array<int, 2>, 4> around{{{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}};
        for (const auto& [x, y] : around) {
            if (x < 0 || y < 0 || x >= W || y >= H) continue;
            const std::size_t q = std::size_t(y) * W + x;
            // Only joined pixels are marked; a refused one is tried again from its other
            // neighbours, so the result does not depend on the order of the stack.
            if (selected[q]) continue;
            // The tap needs 128 but the fill goes on down to 100, which lets it reach a little
            // into the mask's soft edge.
            if (gated && people[q] < 100) continue;
            const float toSeed = distance(feature[q], seed);
            if (!seedSkin && skin[q]) {
                // Skin along the garment's border may join, but the fill never
                // continues through it.
                if (toSeed < 1.5f * t) selected[q] = 255;
                continue;
            }
            // The distance to the seed stops a slow drift along a gradient, and the step from p
            // stops at edges. The floor of 20 keeps dark areas from breaking up: luma 5 to 7
            // counts as 0.1, not 0.4.
            if (toSeed < t && distance(feature[q], feature[p]) < 0.6f * t &&
                (chromatic || std::abs(luma[q] - luma[p]) / std::max(luma[p], 20.0f) < 0.12f)) {
                selected[q] = 255;
                stack.push_back(q);
            }
        }
    }
    return selected;
}

Image mask(const Image& image, const NPoint& point, double tolerance, const imaging::Context& context,
           const Image& people) {
    // There is a front even on failure: masks() returns one entry per tap, null where nothing
    // could be made.
    return masks(image, {Tap{point, tolerance}}, context, people).front();
}

std::vector<Image> masks(const Image& image, const std::vector<Tap>& taps, const imaging::Context& context,
                         const Image& people) {
    return masks(freeFills(image, taps, context), taps, context, people);
}

Fills freeFills(const Image& image, const std::vector<Tap>& taps, const imaging::Context& context) {
    Fills fills;
    if (!image || taps.empty()) return fills;
    const Rect e = image.extent();
    if (e.isEmpty() || e.isInfinite()) return fills;
    const double s = kWorkEdge / std::max(e.width, e.height);
    const int W = std::max(int(std::trunc(e.width * s)), 1), H = std::max(int(std::trunc(e.height * s)), 1);
    const Rect work{0, 0, double(W), double(H)};

    const Image scaled = image.translated(-e.x, -e.y).transformed(imaging::AffineTransform::scale(s, s));
    try {
        fills.pixels = context.render(scaled, work, imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB, false);
    } catch (const std::exception&) {
        fills.pixels.reset();
    }
    // `free` stays empty here, and masks() answers such fills with null images.
    if (!fills.pixels) return fills;
    fills.free.resize(taps.size());
    imaging::parallelFor(0, int(taps.size()), 1, [&](int from, int to) {
        for (int i = from; i < to; ++i)
            fills.free[std::size_t(i)] = fill(fills.pixels->bytes.data(), W, H, nullptr, taps[std::size_t(i)].point,
                                              taps[std::size_t(i)].tolerance);
    });
    return fills;
}

std::vector<Image> masks(const Fills& fills, const std::vector<Tap>& taps, const imaging::Context& context,
                         const Image& people) {
    std::vector<Image> out(taps.size());
    if (!fills.pixels || fills.free.size() != taps.size()) return out;
    const Bitmap* pixels = &*fills.pixels;
    const int W = pixels->width, H = pixels->height;
    const Rect work{0, 0, double(W), double(H)};

    // A fill reads the people mask only when its tap lies inside a person,
    // and then only next to what it selects, which lies within what the same
    // fill selects without the mask (the mask only stops it): the mask is
    // read at the taps first, and rendered only around that fill for a tap
    // inside a person. Feathered at the preview's size, the whole mask took
    // several times as long as the fills themselves.
    Image fittedPeople;
    if (people) {
        const Rect pe = people.extent();
        if (!pe.isEmpty() && !pe.isInfinite())
            fittedPeople = people.translated(-pe.x, -pe.y)
                               .transformed(imaging::AffineTransform::scale(W / pe.width, H / pe.height));
    }
    // The people mask over the rows (from the top) and columns that `selected`
    // reaches and one pixel around, black elsewhere; empty when it cannot be
    // rendered.
    auto peopleAround = [&](const std::vector<std::uint8_t>& selected) {
        int x0 = W, x1 = -1, y0 = H, y1 = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (selected[std::size_t(y) * W + x])
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        std::vector<std::uint8_t> bytes;
        x0 = std::max(x0 - 1, 0), x1 = std::min(x1 + 1, W - 1), y0 = std::max(y0 - 1, 0), y1 = std::min(y1 + 1, H - 1);
        if (x1 < x0 || y1 < y0) return bytes;
        // Rows count from the top but image y from the bottom: with H = 400, rows 10 to 19 start
        // at y = 380.
        const std::optional<Bitmap> part = maskbits::renderGrey(
            fittedPeople, Rect{double(x0), double(H - 1 - y1), double(x1 - x0 + 1), double(y1 - y0 + 1)}, context);
        if (!part || part->width != x1 - x0 + 1 || part->height != y1 - y0 + 1) return bytes;
        bytes.assign(std::size_t(W) * H, 0);
        for (int y = y0; y <= y1; ++y)
            std::copy_n(part->row<std::uint8_t>(y - y0), part->width, bytes.data() + std::size_t(y) * W + x0);
        return bytes;
    };

    imaging::parallelFor(0, int(taps.size()), 1, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const Tap& tap = taps[std::size_t(i)];
            Bitmap selection(W, H, imaging::PixelFormat::Gray8, imaging::Encoding::raw);
            selection.bytes = fills.free[std::size_t(i)];
            if (fittedPeople) {
                const auto [sx, sy] = seedOf(tap.point, W, H);
                const std::optional<Bitmap> seed =
                    maskbits::renderGrey(fittedPeople, Rect{double(sx), double(H - 1 - sy), 1, 1}, context);
                // A tap whose mask byte cannot be read counts as inside; fill() then tests the
                // byte at the tap itself.
                const bool inAPerson = !seed || seed->bytes.empty() || seed->bytes.front() >= kInAPerson;
                if (inAPerson)
                    if (const std::vector<std::uint8_t> around = peopleAround(selection.bytes); !around.empty())
                        selection.bytes = fill(pixels->bytes.data(), W, H, around.data(), tap.point, tap.tolerance);
            }

            // A closing fills small gaps and notches, then a light blur softens the edge.
            const Image raw = maskbits::imageOf(std::move(selection));
            if (!raw) continue;
            // Without the extended edge, the filters would take in emptiness from outside and fade
            // a selection that touches the border.
            Image m = raw.clampedToExtent();
            m = filters::morphologyMaximum(m, 2).orElse(m);
            // Shrinking must come second: the other order would erase thin parts instead of
            // filling gaps.
            m = filters::morphologyMinimum(m, 2).orElse(m);
            m = filters::gaussianBlur(m, 1.2).orElse(m).cropped(work);
            // Rendering here, inside the parallel loop, hands the caller finished pixels rather
            // than a chain of filters; on failure the entry stays null.
            std::optional<Bitmap> rendered = maskbits::renderGrey(m, work, context);
            if (rendered) out[std::size_t(i)] = maskbits::imageOf(std::move(*rendered));
        }
    });
    return out;
}

}  // namespace qf::RegionPicker
