/*
 * Builds the nodes that describe an image, without computing pixels. Each operation checks its
 * arguments, then looks for a shorter description (the same node, a recoloured extent, an earlier
 * input) before it wraps the current node in a new one. Nodes are shared and const, so an image
 * returned unchanged costs one pointer copy and earlier images stay valid.
 */
#include "imaging/Image.h"

#include <cmath>

#include "imaging/filters/Compositing.h"
#include "imaging/graph/BasicNodes.h"

namespace qf::imaging {

namespace {

// The byte buffer may be longer than the rows need, never shorter. The pixel count is multiplied
// as long long, since width times height can overflow an int.
bool consistent(const Bitmap& b) {
    return !b.empty() && b.bytes.size() >= b.rowBytes() * static_cast<std::size_t>(b.height) &&
           static_cast<long long>(b.width) * b.height <= Bitmap::maxPixels;
}

// The tolerance lets an offset that picked up rounding error, such as 2.9999999999, still count as
// a whole-pixel move. NaN compares false.
bool isWhole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

}  // namespace

Image Image::fromBitmap(const Bitmap& bitmap) { return fromBitmap(std::make_shared<const Bitmap>(bitmap)); }

Image Image::fromBitmap(Bitmap&& bitmap) { return fromBitmap(std::make_shared<const Bitmap>(std::move(bitmap))); }

Image Image::fromBitmap(std::shared_ptr<const Bitmap> bitmap) {
    if (!bitmap || !consistent(*bitmap)) return {};
    return Image(detail::makeBitmapSource(std::move(bitmap)));
}

Image Image::constantColor(const Color& color) {
    return Image(detail::makeConstant(color.premultiplied(), Rect::infinite()));
}

Image Image::empty() { return Image(detail::makeConstant(Pixel{}, Rect{})); }

Rect Image::extent() const { return node_ ? node_->extent : Rect{}; }

Image Image::cropped(const Rect& rect) const {
    if (!node_) return {};
    // Comparing the width with itself rejects NaN, which would otherwise slip through the
    // intersection.
    if (!(std::isfinite(rect.x) || rect.isInfinite()) || !(rect.width == rect.width)) return {};
    Rect cut = rect.isInfinite() ? rect : rect.integral();
    Rect e = node_->extent.intersected(cut);
    // A crop that removes nothing keeps the node, so isSameAs still holds and the graph does not
    // grow.
    if (e == node_->extent) return *this;
    Pixel c;
    if (detail::isConstant(*node_, &c)) return Image(detail::makeConstant(c, e));
    // A crop of a crop reads the original input once.
    const detail::Node* n = node_.get();
    // The new extent is already inside the earlier crop's, because it was intersected with this
    // node's extent; skipping that crop loses nothing.
    if (detail::isCrop(*n)) return Image(detail::makeCrop(n->inputs[0], e));
    return Image(detail::makeCrop(node_, e));
}

Image Image::clampedToExtent() const {
    if (!node_) return {};
    Rect e = node_->extent;
    if (e.isInfinite() || e.isEmpty()) return *this;
    Pixel c;
    if (detail::isConstant(*node_, &c)) return Image(detail::makeConstant(c, Rect::infinite()));
    return Image(detail::makeClamp(node_));
}

Image Image::transformed(const AffineTransform& t, Sampling sampling) const {
    if (!node_) return {};
    if (!t.isFinite() || !t.isInvertible()) return {};
    if (t.isIdentity()) return *this;
    // The linear part is compared exactly: a scale even slightly off 1 must go through the affine
    // node, as its error grows across the image.
    if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && isWhole(t.tx) && isWhole(t.ty)) {
        int dx = static_cast<int>(std::lround(t.tx)), dy = static_cast<int>(std::lround(t.ty));
        const detail::Node* n = node_.get();
        // A move that undoes an earlier move gives the earlier image back.
        int pdx = 0, pdy = 0;
        if (detail::isTranslate(*n, &pdx, &pdy) && pdx == -dx && pdy == -dy) return Image(n->inputs[0]);
        return Image(detail::makeTranslate(node_, dx, dy));
    }
    Pixel c;
    // Only an infinite constant looks the same after any move; a finite one has edges that the
    // transform shifts.
    if (detail::isConstant(*node_, &c) && node_->extent.isInfinite()) return *this;
    return Image(detail::makeAffine(node_, t, sampling));
}

Image Image::translated(double dx, double dy) const { return transformed(AffineTransform::translation(dx, dy)); }

Image Image::oriented(int o) const {
    if (!node_ || o < 2 || o > 8) return *this;
    const Rect e = node_->extent;
    if (e.isInfinite() || e.isEmpty()) return *this;
    const double w = e.width, h = e.height;
    // x' = a·x + c·y + tx, y' = b·x + d·y + ty on the extent moved to the origin.
    AffineTransform t;
    // Each case maps a w × h extent at the origin onto one that starts at the origin again. Case 6
    // on a 4 × 3 image gives x' = y, y' = 4 − x: the bottom-left corner (0, 0) goes to (0, 4), the
    // top left of a 3 × 4 result.
    switch (o) {
        case 2: t = {-1, 0, 0, 1, w, 0}; break;
        case 3: t = {-1, 0, 0, -1, w, h}; break;
        case 4: t = {1, 0, 0, -1, 0, h}; break;
        case 5: t = {0, -1, -1, 0, h, w}; break;
        case 6: t = {0, -1, 1, 0, 0, w}; break;
        case 7: t = {0, 1, 1, 0, 0, 0}; break;
        case 8: t = {0, 1, -1, 0, h, 0}; break;
    }
    // The offsets above hold only for an extent at the origin, so it is moved there first and back
    // afterwards.
    AffineTransform full = AffineTransform::translation(-e.x, -e.y).then(t).translatedBy(e.x, e.y);
    return transformed(full);
}

Image Image::composited(const Image& background) const { return filters::sourceOverCompositing(*this, background); }

Image Image::blended(const Image& background, const Image& mask) const {
    return filters::blendWithMask(*this, background, mask);
}

}  // namespace qf::imaging
