/*
 * Makes the pixel copies detectors read and does the arithmetic on the grey masks they give back.
 * An image comes in through analysisBitmap or renderGrey, is measured, combined or painted byte by
 * byte, and leaves through imageOf. The combining functions work on plain bytes at matching
 * indexes, so they need Gray8 bitmaps of one size. Nothing is kept between calls, and failure
 * shows in the result: no bitmap, a null image, or a mask left as it was.
 */
#include "engine/detect/MaskBitmaps.h"

#include <algorithm>
#include <cmath>

#include "imaging/Filters.h"

namespace qf::maskbits {

using imaging::Bitmap;
using imaging::Image;
using imaging::PixelFormat;

std::optional<Bitmap> analysisBitmap(const Image& image, const imaging::Context& context, double longEdge) {
    if (!image) return std::nullopt;
    const imaging::Rect e = image.extent();
    if (e.isEmpty() || e.isInfinite()) return std::nullopt;
    Image moved = image.translated(-e.x, -e.y);
    // The cap at 1 means small pictures are never enlarged: with a longEdge of 1000, 4000 × 3000
    // gives 0.25, while 800 × 600 stays at 1.
    const double s = std::min(longEdge / std::max(e.width, e.height), 1.0);
    if (s < 1) {
        Image scaled = imaging::filters::lanczosScaleTransform(moved, s, 1.0);
        if (!scaled) scaled = moved.transformed(imaging::AffineTransform::scale(s, s));
        moved = scaled;
    }
    if (!moved) return std::nullopt;
    const imaging::Rect area = moved.extent().integral();
    if (area.isEmpty()) return std::nullopt;
    // Only an oversized bitmap or exhausted memory turns into an empty result; other exceptions
    // reach the caller.
    try {
        return context.render(moved, area, PixelFormat::RGBA8, imaging::Encoding::sRGB, false);
    } catch (const imaging::BitmapTooLarge&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

Bitmap black(int width, int height) {
    // A size of 0 or less becomes 1, so the result has at least one pixel.
    Bitmap b(std::max(width, 1), std::max(height, 1), PixelFormat::Gray8, imaging::Encoding::raw);
    std::fill(b.bytes.begin(), b.bytes.end(), std::uint8_t(0));
    return b;
}

double coverage(const Bitmap& mask) {
    if (mask.empty() || mask.bytes.empty()) return 0;
    // 64 bits, since about 16.8 million white pixels would overflow a 32-bit sum.
    std::uint64_t sum = 0;
    for (std::uint8_t v : mask.bytes) sum += v;
    return double(sum) / (255.0 * double(mask.bytes.size()));
}

Overlap overlap(const Bitmap& a, const Bitmap& b) {
    if (a.empty() || a.bytes.empty()) return {};
    const bool same = a.bytes.size() == b.bytes.size();
    std::uint64_t sumA = 0, sumMin = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
        sumA += a.bytes[i];
        if (same) sumMin += std::min(a.bytes[i], b.bytes[i]);
    }
    const double scale = 255.0 * double(a.bytes.size());
    // For a = {255, 255} and b = {255, 0} this gives covered 1 and shared 0.5.
    return {double(sumA) / scale, double(sumMin) / scale};
}

bool anySet(const Bitmap& mask) {
    return std::any_of(mask.bytes.begin(), mask.bytes.end(), [](std::uint8_t v) { return v > 0; });
}

namespace {
bool sameSize(const Bitmap& a, const Bitmap& b) {
    return a.width == b.width && a.height == b.height && a.bytes.size() == b.bytes.size();
}
}  // namespace

Bitmap maxOf(const Bitmap& a, const Bitmap& b) {
    Bitmap out = a;
    // On a size mismatch maxInto changes nothing, which leaves the copy of `a` as the result.
    maxInto(out, b);
    return out;
}

Bitmap minOf(const Bitmap& a, const Bitmap& b) {
    Bitmap out = a;
    if (!sameSize(a, b)) return out;
    for (std::size_t i = 0; i < out.bytes.size(); ++i) out.bytes[i] = std::min(out.bytes[i], b.bytes[i]);
    return out;
}

void maxInto(Bitmap& into, const Bitmap& b) {
    if (!sameSize(into, b)) return;
    for (std::size_t i = 0; i < into.bytes.size(); ++i) into.bytes[i] = std::max(into.bytes[i], b.bytes[i]);
}

void fill(Bitmap& mask, const vision::NormRect& rect, std::uint8_t value) {
    if (mask.empty() || rect.empty()) return;
    const vision::PixelRect p = vision::pixelRect(rect, mask.width, mask.height);
    // Pixels whose centre (c + 0.5, r + 0.5) lies inside.
    const int c0 = std::max(0, int(std::ceil(p.x - 0.5)));
    // The end is exclusive: edges at 2.3 and 5.3 give columns 2 to 4, and rectangles that meet at
    // an edge share no pixel.
    const int c1 = std::min(mask.width, int(std::ceil(p.x + p.width - 0.5)));
    const int r0 = std::max(0, int(std::ceil(p.y - 0.5)));
    const int r1 = std::min(mask.height, int(std::ceil(p.y + p.height - 0.5)));
    for (int r = r0; r < r1; ++r) {
        std::uint8_t* row = mask.row<std::uint8_t>(r);
        // A rectangle wholly left of the mask can give c0 = 0 and c1 = -3; the maximum makes that
        // an empty run instead of a reversed one.
        std::fill(row + c0, row + std::max(c0, c1), value);
    }
}

Bitmap gate(int width, int height, const vision::NormRect& rect) {
    Bitmap b = black(width, height);
    fill(b, rect);
    return b;
}

Image imageOf(Bitmap bitmap) {
    if (bitmap.empty()) return {};
    return Image::fromBitmap(std::move(bitmap));
}

Image imageOf(std::shared_ptr<const Bitmap> bitmap) {
    if (!bitmap || bitmap->empty()) return {};
    return Image::fromBitmap(std::move(bitmap));
}

std::optional<Bitmap> renderGrey(const Image& image, const imaging::Rect& rect, const imaging::Context& context) {
    if (!image || rect.isEmpty() || rect.isInfinite()) return std::nullopt;
    try {
        return context.render(image, rect, PixelFormat::Gray8, imaging::Encoding::raw, false);
    } catch (const imaging::BitmapTooLarge&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace qf::maskbits
