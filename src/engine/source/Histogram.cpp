/*
 * Draws the picture into a small opaque copy, counts its channel values and a weighted luminance
 * in one pass, then derives clipping flags and curves. The bitmap overload ends in the QImage one,
 * so both count alike. The flags come from the raw counts, because scaling caps the end bins and
 * loses their true size.
 */
#include "engine/source/Histogram.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace qf {
namespace {

constexpr int kBins = 256;

// Starting the peak at 1 avoids dividing by zero when the inner bins are empty. With an inner peak
// of 500, an end bin of 2000 gives 4 and is capped to 1.
std::vector<float> scaled(const std::array<long long, kBins>& counts) {
    long long m = 1;
    for (int i = 1; i < kBins - 1; ++i) m = std::max(m, counts[std::size_t(i)]);
    std::vector<float> out(kBins);
    for (int i = 0; i < kBins; ++i) out[std::size_t(i)] = std::min(float(counts[std::size_t(i)]) / float(m), 1.0f);
    return out;
}

}  // namespace

std::optional<Histogram> Histogram::compute(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    const double s = std::min(600.0 / std::max(image.width(), image.height()), 1.0);
    const int W = std::max(1, int(s * image.width())), H = std::max(1, int(s * image.height()));

    // Four bytes per pixel in the order red, green, blue, unused, which the counting loop relies
    // on.
    QImage work(W, H, QImage::Format_RGBX8888);
    if (work.isNull()) return std::nullopt;
    work.fill(Qt::black);
    {
        QPainter painter(&work);
        if (!painter.isActive()) return std::nullopt;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, W, H), image);
    }

    std::array<long long, kBins> r{}, g{}, b{}, l{};
    for (int y = 0; y < H; ++y) {
        const uchar* p = work.constScanLine(y);
        for (int x = 0; x < W; ++x, p += 4) {
            ++r[p[0]], ++g[p[1]], ++b[p[2]];
            // The weights add up to 256, so white lands exactly in bin 255 and no index leaves the
            // array.
            ++l[(54 * p[0] + 183 * p[1] + 19 * p[2]) >> 8];
        }
    }
    const float n = float(W) * float(H);
    Histogram h;
    // A black pixel counts three times: in a 600 × 400 copy the limit is 720 counts, which 241
    // black pixels pass with 723.
    h.clippedShadows = float(r[0] + g[0] + b[0]) / n > 0.003f;
    h.clippedHighlights = float(r[255] + g[255] + b[255]) / n > 0.003f;
    h.red = scaled(r);
    h.green = scaled(g);
    h.blue = scaled(b);
    h.luma = scaled(l);
    return h;
}

std::optional<Histogram> Histogram::compute(const imaging::Bitmap& bitmap) {
    using imaging::PixelFormat;
    // The view below reads whole rows straight from this memory, so a short buffer must be refused
    // first.
    if (bitmap.empty() || bitmap.bytes.size() < bitmap.rowBytes() * std::size_t(bitmap.height)) return std::nullopt;
    if (bitmap.format == PixelFormat::RGBA8 || bitmap.format == PixelFormat::Gray8) {
        const QImage::Format f = bitmap.format == PixelFormat::Gray8 ? QImage::Format_Grayscale8
                                 : bitmap.premultiplied             ? QImage::Format_RGBA8888_Premultiplied
                                                                    : QImage::Format_RGBA8888;
        // A read-only view of the bitmap's bytes: nothing is copied.
        const QImage view(bitmap.bytes.data(), bitmap.width, bitmap.height, qsizetype(bitmap.rowBytes()), f);
        return compute(view);
    }
    return compute(imaging::toQImage(bitmap));
}

}  // namespace qf
