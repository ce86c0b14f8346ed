#pragma once
// Renders images into bitmaps. A Context holds no per-render state: one may
// be shared by any number of threads rendering at once, with no lock held
// while pixels are computed.
#include <optional>

#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/RenderStats.h"

class QImage;

namespace qf::imaging {

class Context {
public:
    Context() = default;

    // Renders `bounds` (graph coordinates, rounded to whole pixels) of the
    // image into `into`, whose width and height must match; the bitmap's
    // top row is the top of `bounds`. The bitmap's format, encoding and
    // `premultiplied` flag say how values are stored (see BitmapRows.h).
    // False, leaving the bitmap in an unspecified state, when the image is
    // absent, the sizes differ, `bounds` is infinite or memory runs out.
    bool render(const Image& image, const Rect& bounds, Bitmap& into, RenderStats* stats = nullptr) const;

    // The same into a new bitmap.
    std::optional<Bitmap> render(const Image& image, const Rect& bounds, PixelFormat format,
                                 Encoding encoding = Encoding::sRGB, bool premultiplied = false,
                                 RenderStats* stats = nullptr) const;

    // 8-bit sRGB for views.
    QImage renderQImage(const Image& image, const Rect& bounds) const;

    // The working-space value (premultiplied, not colour-managed) of the
    // pixel that holds `point`.
    std::optional<Pixel> readPixel(const Image& image, const Point& point) const;
    // The average of the image's pixels over `area` (pixels outside the
    // extent count as transparent), read back as one float pixel.
    std::optional<Pixel> averagePixel(const Image& image, const Rect& area) const;

    // Renders the image over its (finite) extent once into memory (16-bit
    // half float, extended linear, premultiplied) and returns an image of
    // those pixels with the same extent: later renders reuse the pixels
    // instead of recomputing the graph. No image when rendering fails.
    Image materialize(const Image& image, PixelFormat format = PixelFormat::RGBAh) const;
};

}  // namespace qf::imaging
