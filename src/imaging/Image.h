#pragma once
// An immutable, lazy image: a cheap-to-copy handle on a description of pixels
// over an extent (origin at the bottom left, y up). Nothing is computed until
// a Context renders it. Working space: linear sRGB primaries, 32-bit float
// RGBA, premultiplied alpha; values may leave 0..1. Outside its extent an
// image is transparent black.
//
// A default-constructed Image is "no image": what a filter or kernel returns
// when it cannot produce one. Every operation on no image gives no image, so
// a step reads
//     img = filters::exposureAdjust(img, ev).orElse(img);
// and keeps its input when the filter failed.
#include <memory>

#include "imaging/Bitmap.h"
#include "imaging/Pixel.h"
#include "imaging/Rect.h"

namespace qf::imaging {

namespace detail {
struct Node;
}

class Image {
public:
    Image() = default;

    // The bitmap's pixels with its bottom-left corner at (0, 0): bitmap row 0
    // (the top) becomes the image's highest row. sRGB-encoded values are
    // decoded to linear light and straight alpha premultiplied, lazily, row
    // by row as renders ask. An empty or inconsistent bitmap gives no image.
    static Image fromBitmap(const Bitmap& bitmap);
    static Image fromBitmap(Bitmap&& bitmap);
    static Image fromBitmap(std::shared_ptr<const Bitmap> bitmap);
    // One colour everywhere (infinite extent).
    static Image constantColor(const Color& color);
    // An image with an empty extent (renders transparent).
    static Image empty();

    bool isNull() const { return !node_; }
    explicit operator bool() const { return node_ != nullptr; }
    // The other image when this one is absent.
    Image orElse(const Image& fallback) const { return node_ ? *this : fallback; }
    // The very same image (same node), as a step that passed its input through.
    bool isSameAs(const Image& o) const { return node_ == o.node_; }

    // Empty rectangle for no image.
    Rect extent() const;

    // Only the pixels inside `rect` (whole pixels: the rectangle is rounded
    // outward); the extent becomes extent ∩ rect.
    Image cropped(const Rect& rect) const;
    // Edge pixels repeated outward for ever: infinite extent. Already
    // infinite or empty images are returned unchanged.
    Image clampedToExtent() const;
    // Moves, scales, rotates, mirrors. `t` maps this image's coordinates to
    // the result's; the extent is the bounding box of the moved extent.
    // Samples between pixel centres bilinearly (or nearest); whole-pixel
    // moves, quarter turns and mirrors copy pixels exactly. A non-finite or
    // singular transform gives no image.
    Image transformed(const AffineTransform& t, Sampling sampling = Sampling::linear) const;
    Image translated(double dx, double dy) const;
    // Turned upright from an EXIF orientation (1…8: 2 mirrors, 3 turns 180°,
    // 6 turns 90° clockwise, 8 counter-clockwise, 4/5/7 the mirrored ones),
    // pixel for pixel, keeping the extent's bottom-left corner where it was.
    // Other values return the image unchanged.
    Image oriented(int exifOrientation) const;
    // This image over `background` (Porter-Duff source-over).
    Image composited(const Image& background) const;
    // This image where the grey `mask` is white, `background` where it is
    // black, mixed in between (the mask's luminance, clamped to 0..1).
    Image blended(const Image& background, const Image& mask) const;

    // For the graph's own code.
    explicit Image(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}
    const std::shared_ptr<const detail::Node>& node() const { return node_; }

private:
    std::shared_ptr<const detail::Node> node_;
};

}  // namespace qf::imaging
