#pragma once
// Renders images into bitmaps. A Context holds no per-render state: one may
// be shared by any number of threads rendering at once, with no lock held
// while pixels are computed.
#include <cstddef>
#include <functional>
#include <optional>

#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/RenderStats.h"

class QImage;

namespace qf::imaging {

namespace detail {
enum class BoundKind;
}

class Context {
public:
    Context() = default;

    // The intermediate memory one render should hold at once, the image's own
    // pixels aside (1 GB unless set): a render that would need more is made in
    // bands across the width (see graph/Render.h). When no band fits, a bound
    // that was set fails as memory running out; the default renders what no
    // band fits in one piece.
    static constexpr std::size_t kDefaultMemoryBound = std::size_t(1) << 30;
    void setMemoryBound(std::size_t bytes) { memoryBound_ = bytes; }
    std::size_t memoryBound() const { return memoryBound_; }

    // For tests: while one lives, every render of every context holds at
    // most `bytes` (or its own bound, when smaller), so the renders engines
    // make with contexts of their own while building a chain are made in
    // bands too. One at a time.
    class MemoryCap {
    public:
        explicit MemoryCap(std::size_t bytes);
        ~MemoryCap();
        MemoryCap(const MemoryCap&) = delete;
        MemoryCap& operator=(const MemoryCap&) = delete;
    };

    // The whole pixels a render of `bounds` covers; nothing when they cannot
    // be rendered (empty, not finite, beyond the coordinate limits).
    static std::optional<IRect> pixels(const Rect& bounds);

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

    // Renders as above without ever holding the whole bitmap: the rows come
    // in bands of `bandRows` (the last band may be shorter), each a bitmap of
    // its own handed to `ready` with its index (0 at the top) once all its
    // pixels are in, on the thread that finished it. Bands are finished from
    // the top down, several at once, so `ready` is called from several
    // threads at once; the bitmap is only valid during the call. What
    // `ready` throws ends the render and is thrown on. False as above.
    using BandReady = std::function<void(int index, const Bitmap& rows)>;
    bool renderBands(const Image& image, const Rect& bounds, PixelFormat format, Encoding encoding,
                     bool premultiplied, int bandRows, const BandReady& ready, RenderStats* stats = nullptr) const;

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

    // The same for pixels held between renders while a chain is built:
    // while they live, the default bound of every render counts them (down
    // to a quarter of itself), so what is held and what the next render
    // holds stay within it together.
    Image hold(const Image& image, PixelFormat format = PixelFormat::RGBAh) const;
    // The same, with the held pixels themselves (`pixels`, null when nothing
    // is held), which the caller may write between renders of the image,
    // never while one reads it.
    Image hold(const Image& image, PixelFormat format, Bitmap*& pixels) const;

private:
    std::size_t boundOfRender() const;
    detail::BoundKind kindOfBound() const;
    // materialize, and with `held` hold; `pixels`, when given, receives the
    // pixels held.
    Image rendered(const Image& image, PixelFormat format, bool held, Bitmap** pixels = nullptr) const;
    std::size_t memoryBound_ = kDefaultMemoryBound;
};

}  // namespace qf::imaging
