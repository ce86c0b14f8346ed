/*
 * Renders a picture once into a small float buffer, so that colours can afterwards be measured
 * from memory without rendering again. make() rejects unusable extents, moves and shrinks the
 * picture, renders it into a bitmap and copies the floats out. average() then reads them back by
 * normalised position.
 */
#include "engine/source/PixelBuffer.h"

#include <algorithm>
#include <cmath>

#include "imaging/Filters.h"

namespace qf {

std::optional<PixelBuffer> PixelBuffer::make(const imaging::Image& image, const imaging::Context& context,
                                             double maxSide) {
    using namespace imaging;
    if (!image) return std::nullopt;
    const Rect e = image.extent();
    // The size tests are negated so that a NaN side, which fails each comparison, is refused too.
    if (!(e.width > 0) || !(e.height > 0) || e.isInfinite() || !std::isfinite(e.width) || !std::isfinite(e.height))
        return std::nullopt;
    if (!(maxSide > 0) || !std::isfinite(maxSide)) return std::nullopt;
    const double s = std::min(maxSide / std::max(e.width, e.height), 1.0);
    const Image scaled = filters::lanczosScaleTransform(image.translated(-e.x, -e.y), s, 1.0);
    if (!scaled) return std::nullopt;

    PixelBuffer buffer;
    // A 1000 × 2 picture with maxSide 250 has s = 0.25: the width is 250, and the height truncates
    // from 0.5 to 0 and is raised to 1.
    buffer.width = std::max<std::int64_t>(1, static_cast<std::int64_t>(s * e.width));
    buffer.height = std::max<std::int64_t>(1, static_cast<std::int64_t>(s * e.height));
    Bitmap bitmap;
    try {
        bitmap = Bitmap(int(buffer.width), int(buffer.height), PixelFormat::RGBAf, Encoding::linearSRGB);
    } catch (const BitmapTooLarge&) {
        return std::nullopt;
    }
    bitmap.premultiplied = true;
    // A render that fails leaves zeros, as an uncovered area does.
    if (!context.render(scaled, Rect{0, 0, double(buffer.width), double(buffer.height)}, bitmap))
        std::fill(bitmap.bytes.begin(), bitmap.bytes.end(), 0);
    buffer.pixels.resize(std::size_t(buffer.width * buffer.height * 4));
    std::copy_n(reinterpret_cast<const float*>(bitmap.bytes.data()), buffer.pixels.size(), buffer.pixels.data());
    return buffer;
}

ColorTriple PixelBuffer::average(double x, double y, int radius) const {
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width * height * 4)) return {0, 0, 0};
    auto centre = [](double v, std::int64_t n) {
        const double p = std::isfinite(v) ? v * double(n) : 0.0;
        // Clamping happens while the value is still a double, since converting an out-of-range
        // double to an integer is undefined. With n = 100, v = 1.0 gives 100 and is pulled back to
        // 99.
        const double clamped = std::clamp(p, 0.0, double(n - 1));
        return static_cast<std::int64_t>(clamped);
    };
    const std::int64_t cx = centre(x, width), cy = centre(y, height);
    const std::int64_t r = std::max(radius, 0);
    const std::int64_t y0 = std::max<std::int64_t>(cy - r, 0), y1 = std::min(cy + r, height - 1);
    const std::int64_t x0 = std::max<std::int64_t>(cx - r, 0), x1 = std::min(cx + r, width - 1);
    double sr = 0, sg = 0, sb = 0;
    for (std::int64_t row = y0; row <= y1; ++row)
        for (std::int64_t col = x0; col <= x1; ++col) {
            const float* p = pixel(col, row);
            sr += p[0], sg += p[1], sb += p[2];
        }
    // Divides by the pixels really visited, so edges are not darkened: radius 1 at a corner
    // averages 4 pixels, not 9.
    const double n = double((y1 - y0 + 1) * (x1 - x0 + 1));
    return {sr / n, sg / n, sb / n};
}

}  // namespace qf
