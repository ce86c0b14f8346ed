/*
 * Builds the composite as a chain of image operations: limit the settings, prepare the mask, cut
 * the subject out, move cut-out and mask together, make the background, then lay the subject over
 * it. The placed mask feeds the drop shadow and is also returned, so a later keep cuts along the
 * same outline. Filters that yield no image mostly fall back to their input, so a failed step is
 * skipped and the rest still runs.
 */
#include "engine/backdrop/BackdropCompositor.h"

#include <algorithm>
#include <cmath>

#include "imaging/Filters.h"

namespace qf::BackdropRender {

using imaging::AffineTransform;
using imaging::Color;
using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// The finite test comes first because clamping NaN would return NaN. With a range of 0 to 100, 140
// becomes 100, but infinity takes the fallback, not the bound.
double limit(double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

Backdrop limited(Backdrop b) {
    const Backdrop initial;
    b.red = limit(b.red, 0, 1, initial.red);
    b.green = limit(b.green, 0, 1, initial.green);
    b.blue = limit(b.blue, 0, 1, initial.blue);
    b.blur = limit(b.blur, 0, 100, initial.blur);
    b.edge = limit(b.edge, -100, 100, initial.edge);
    b.feather = limit(b.feather, 0, 100, initial.feather);
    b.shadow = limit(b.shadow, 0, 100, 0);
    b.backgroundExposure = limit(b.backgroundExposure, -10, 10, 0);
    if (!std::isfinite(b.offsetX)) b.offsetX = 0;
    if (!std::isfinite(b.offsetY)) b.offsetY = 0;
    // Zero and negative scales also become 1; mirroring comes only from flip.
    if (!std::isfinite(b.scale) || b.scale <= 0) b.scale = 1;
    return b;
}

Image clearOver(const Rect& e) { return Image::constantColor(Color::clear()).cropped(e); }

Image blurred(const Image& image, double sigma, const Rect& e) {
    // Extending the edge pixels outward first keeps the blur from mixing in transparency at the
    // border; the crop then restores a finite extent.
    return filters::gaussianBlur(image.clampedToExtent(), sigma).cropped(e);
}

// The subject mask grown or shrunk by `edge`, softened by `feather`.
Image prepared(const Backdrop& b, const Image& mask, const Rect& e, double L) {
    Image m = mask.clampedToExtent();
    if (b.edge != 0) {
        // With L = 4000 and an edge of 50 the radius is 12 pixels; the sign only picks growing or
        // shrinking below.
        const double r = float(L * std::abs(b.edge) / 100 * 0.006);
        m = (b.edge > 0 ? filters::morphologyMaximum(m, r) : filters::morphologyMinimum(m, r)).orElse(m);
    }
    if (b.feather > 0) m = filters::gaussianBlur(m, L * b.feather / 100 * 0.004).orElse(m);
    return m.cropped(e);
}

// What stands in for a picture that cannot be shown.
Image midGrey(const Rect& e) { return Image::constantColor(Color::fromSRGB(0.5f, 0.5f, 0.5f)).cropped(e); }

Image pictureBackground(const Backdrop& b, const Rect& e, double L) {
    const Image pic = b.imagePath ? picture(*b.imagePath) : Image();
    if (!pic) return midGrey(e);
    const Rect p = pic.extent();
    // The larger ratio makes the picture cover the frame: 1500 × 2000 into 3000 × 2000 gives
    // ratios 2 and 1, so it scales to 3000 × 4000 and the excess height is cropped evenly after
    // centring.
    const double s = std::max(e.width / p.width, e.height / p.height);
    // Shrinking goes through the Lanczos filter so fine detail does not alias.
    Image bg = s < 1 ? filters::lanczosScaleTransform(pic, s) : pic.transformed(AffineTransform::scale(s, s));
    if (!bg) return midGrey(e);
    const Rect q = bg.extent();
    bg = bg.translated(e.midX() - q.midX(), e.midY() - q.midY());
    if (b.blur > 0) bg = blurred(bg, L * b.blur / 100 * 0.015, e).orElse(bg);
    return bg.cropped(e);
}

Image background(const Backdrop& b, const Image& photo, const Rect& e, double L) {
    switch (b.kind) {
        case Backdrop::Kind::transparent: return clearOver(e);
        case Backdrop::Kind::color:
            return Image::constantColor(Color::fromSRGB(float(b.red), float(b.green), float(b.blue))).cropped(e);
        // Blur counts as at least 1, so this kind still softens the photo at a setting of 0.
        case Backdrop::Kind::blur: return blurred(photo, L * std::max(b.blur, 1.0) / 100 * 0.02, e);
        case Backdrop::Kind::image: return pictureBackground(b, e, L);
    }
    return clearOver(e);
}

// Black whose opacity is 0.7·shadow/100 of the placed mask, blurred and
// dropped to the right and down.
Image shadowOf(const Image& placedMask, double shadow, const Rect& e, double L) {
    // y points up, so the negative shift drops the shadow: at L = 4000 it moves 24 pixels right
    // and 48 down.
    const Image soft = filters::gaussianBlur(placedMask.clampedToExtent(), L * 0.012).translated(0.006 * L, -0.012 * L);
    filters::ColorMatrix m;
    m.r = m.g = m.b = {0, 0, 0, 0};
    // Opacity is read from the mask's red channel; a shadow of 50 gives 0.35 where the mask is
    // white.
    m.a = {float(0.7 * shadow / 100), 0, 0, 0};
    return filters::colorMatrix(soft, m).cropped(e);
}

}  // namespace

Result apply(const Backdrop& settings, const Image& image, const Image& mask) {
    const Rect e = image.extent();
    if (!image || !mask || e.isEmpty() || e.isInfinite()) return {image, {}};
    const Backdrop b = limited(settings);
    const double L = std::max(e.width, e.height);

    // 1–2: the prepared mask and the cut-out.
    const Image subjectMask = prepared(b, mask, e, L);
    Image cut = filters::blendWithMask(image, clearOver(e), subjectMask).cropped(e).orElse(image);

    // 3: the subject's move, scale and mirror about the image's centre.
    Image placed = subjectMask;
    if (b.offsetX != 0 || b.offsetY != 0 || b.scale != 1 || b.flip) {
        // The order matters: the centre goes to the origin, scaling and mirroring happen there,
        // then the centre returns with the shift added. In a 4000-wide image at the origin, x =
        // 1000 flipped with offsetX 0.1 goes to -1000, 1000, then 3400.
        const AffineTransform t = AffineTransform::translation(-e.midX(), -e.midY())
                                      .scaledBy(b.flip ? -b.scale : b.scale, b.scale)
                                      .translatedBy(e.midX() + b.offsetX * e.width, e.midY() + b.offsetY * e.height);
        cut = cut.transformed(t).cropped(e);
        placed = placed.transformed(t).cropped(e);
        // A subject scaled to nothing leaves nothing behind.
        if (!cut || !placed) {
            cut = clearOver(e);
            // A black mask means no subject, so the shadow gets no opacity and a later keep clears
            // the whole image.
            placed = Image::constantColor(Color::black()).cropped(e);
        }
    }

    // 4–6: the new background, its exposure and the drop shadow.
    Image bg = background(b, image, e, L);
    // A transparent background skips exposure and shadow, which leaves the area around the subject
    // clear.
    if (b.kind != Backdrop::Kind::transparent) {
        if (b.backgroundExposure != 0) bg = filters::exposureAdjust(bg, b.backgroundExposure).cropped(e).orElse(bg);
        if (b.shadow > 0) {
            if (Image shadow = shadowOf(placed, b.shadow, e, L))
                bg = shadow.composited(bg).cropped(e).orElse(bg);
        }
    }

    // 7: the subject over it.
    Image out = cut.composited(bg).cropped(e);
    return {out ? out : image, placed};
}

// Uses the mask as given, without edge, feather or move, so after apply it needs the placed mask
// from the result; the original mask would cut at the subject's old position.
Image keep(const Image& image, const Image& mask) {
    if (!image || !mask) return image;
    const Image out = filters::blendWithMask(image, clearOver(image.extent()), mask).cropped(image.extent());
    return out ? out : image;
}

}  // namespace qf::BackdropRender
