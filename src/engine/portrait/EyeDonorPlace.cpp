// Placing donor eyes: each target eye receives the donor's eye aligned on
// the two corners, colour-matched on the skin below the eye and blended
// through a soft ellipse along the eye line.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/PathText.h"
#include "engine/portrait/EyeDonor.h"
#include "engine/render/ImageHelpers.h"
#include "engine/source/ImageSource.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"

namespace qf::EyeDonor {

using imaging::AffineTransform;
using imaging::Image;
using imaging::Point;
using imaging::Rect;
using vision::FaceShape;
using vision::NormPoint;
namespace filters = imaging::filters;

namespace {

// Placement starts from the faces targets() picks, develops each donor file once per call and
// stretches it onto the extent of the image being edited, so one mapping turns the normalised
// points of both frames into pixels. Each target face is then paired with the nearest donor face,
// and its two eyes are handled one at a time. The patched image and the mask grow from eye to eye,
// and an eye that fails a check is skipped without undoing the earlier ones. Face boxes, landmarks
// and pixel rectangles all have y growing upwards.
struct Developed {
    Image img;
    std::vector<FaceShape> faces;
};

// The corner with the smallest and the one with the largest x (the earlier
// point on equal x).
std::pair<NormPoint, NormPoint> corners(const std::vector<NormPoint>& eye) {
    // The eye must hold at least one point; place() skips empty eyes before calling. When all x
    // are equal both corners are the same point, and the length test in place() then drops the
    // eye.
    NormPoint a = eye[0], b = eye[0];
    for (const NormPoint& p : eye) {
        if (p.x < a.x) a = p;
        if (p.x > b.x) b = p;
    }
    return {a, b};
}

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

std::optional<std::array<double, 3>> average(const Image& image, const Rect& rect) {
    if (!image || rect.isEmpty() || rect.isInfinite()) return std::nullopt;
    static const imaging::Context context;
    const std::optional<imaging::Pixel> p = context.averagePixel(image, rect);
    if (!p || !std::isfinite(p->r) || !std::isfinite(p->g) || !std::isfinite(p->b)) return std::nullopt;
    return std::array<double, 3>{p->r, p->g, p->b};
}

std::optional<std::pair<Image, Image>> place(const Portrait& p, const Image& into, const std::vector<FaceShape>& faces,
                                             const Adjustments& adj, ImageSource& owner) {
    if (!into) return std::nullopt;
    const Rect E = into.extent();
    if (E.isEmpty() || E.isInfinite()) return std::nullopt;
    const std::vector<Target> list = targets(p, faces, E.width / std::max(E.height, 1.0));
    if (list.empty()) return std::nullopt;

    // Only these four settings are carried over, so the donor is developed with the photo's white
    // balance, noise reduction and lens correction while its other settings stay at their
    // defaults.
    Adjustments donorRecipe;
    donorRecipe.rawTemperature = adj.rawTemperature;
    donorRecipe.rawTint = adj.rawTint;
    donorRecipe.noiseReduction = adj.noiseReduction;
    donorRecipe.lens = adj.lens;
    // The preview's width from the photo's size: asking for the neutral
    // preview here would push a RAW photo's own preview out of its cache.
    const ImageSize full = owner.fullSize();
    // The cap at 1 keeps a small photo from being treated as enlarged. With a preview edge of 2000
    // and a 6000 × 4000 photo the scale is 1/3 and the preview 2000 wide, so an input up to 2100
    // wide takes the donor's preview and a wider one its full base. An unknown photo width also
    // takes the preview.
    const double previewScale = std::min(owner.previewLongEdge() / std::max({full.width, full.height, 1.0}), 1.0);
    const bool previewSized = !(full.width > 0) || E.width <= 1.05 * std::trunc(full.width * previewScale + 0.5);

    const double f = std::clamp(std::isfinite(p.eyeFeather) ? p.eyeFeather : 50.0, 0.0, 100.0) / 100;
    const double b = std::clamp(std::isfinite(p.eyeBlend) ? p.eyeBlend : 100.0, 0.0, 100.0) / 100;
    // Radii in eye lengths: feather 0 gives 0.75 and 0.77, 50 gives 0.55 and 0.97, 100 gives 0.35
    // and 1.17. The inner radius stays below the outer one across the whole range.
    const double inner = 0.75 - 0.4 * f, outer = 0.77 + 0.4 * f;
    auto at = [&](const NormPoint& q) { return Point{E.x + q.x * E.width, E.y + q.y * E.height}; };

    Image patch = into, mask;
    // Keyed by donor path, so several faces fed from one file share a single development. A failed
    // donor is not stored and is tried again for the next face that names it.
    std::map<QString, Developed> developed;
    for (const Target& t : list) {
        auto hit = developed.find(t.from);
        if (hit == developed.end()) {
            const std::optional<ImageSource::Donor> d = owner.donor(pathOf(t.from).string());
            if (!d) continue;
            const Image raw = previewSized ? d->source->previewBase(donorRecipe) : d->source->fullBaseCached(donorRecipe);
            if (!raw || raw.extent().isEmpty()) continue;
            const Rect r = raw.extent();
            // Width and height are scaled separately to match E exactly; at() relies on this to
            // serve the donor's landmarks as well as the target's.
            const Image img = raw.transformed(AffineTransform::translation(-r.x, -r.y)
                                                  .scaledBy(E.width / r.width, E.height / r.height)
                                                  .translatedBy(E.x, E.y));
            if (!img) continue;
            hit = developed.emplace(t.from, Developed{img, d->faces}).first;
        }
        const Developed& donor = hit->second;
        if (donor.faces.empty()) continue;
        const FaceShape* pair = nullptr;
        double pairD = 0;
        for (const FaceShape& df : donor.faces) {
            const double dist = std::hypot(df.box.midX() - t.face.box.midX(), df.box.midY() - t.face.box.midY());
            if (!pair || dist < pairD) pair = &df, pairD = dist;
        }
        // The same limit as pairingDistance() in the donor search; keep the two in step. The
        // negated test below also refuses a distance that is not a number.
        const double reach = t.face.box.width > 0.03 ? 0.8 * t.face.box.width : 0.024;
        if (!(pairD < reach)) continue;

        for (int side = 0; side < 2; ++side) {
            const std::vector<NormPoint>& te = side == 0 ? t.face.leftEye : t.face.rightEye;
            const std::vector<NormPoint>& de = side == 0 ? pair->leftEye : pair->rightEye;
            if (te.empty() || de.empty()) continue;
            const auto [ta, tb] = corners(te);
            const auto [da, db] = corners(de);
            const Point tA = at(ta), tB = at(tb), dA = at(da), dB = at(db);
            if (!finite(tA) || !finite(tB) || !finite(dA) || !finite(dB)) continue;
            const double Lt = std::hypot(tB.x - tA.x, tB.y - tA.y);
            // Corners closer than a pixel give no eye line to align on.
            if (!(Lt >= 1)) continue;
            // The floor of one pixel keeps the scale Lt / Ld finite when the donor's corners
            // coincide.
            const double Ld = std::max(std::hypot(dB.x - dA.x, dB.y - dA.y), 1.0);
            const double tt = std::atan2(tB.y - tA.y, tB.x - tA.x), td = std::atan2(dB.y - dA.y, dB.x - dA.x);
            const Point c{(tA.x + tB.x) / 2, (tA.y + tB.y) / 2};
            double dx = 0, dy = 0;
            if (t.swap) {
                // A full nudge of 100 moves the eye by 0.3 of its length, 12 pixels for a 40 pixel
                // eye. Clamping lets a NaN through, hence the finite checks that follow.
                dx = Lt * (std::clamp(t.swap->nudgeX, -100.0, 100.0) / 100) * 0.3;
                dy = Lt * (std::clamp(t.swap->nudgeY, -100.0, 100.0) / 100) * 0.3;
                if (!std::isfinite(dx)) dx = 0;
                if (!std::isfinite(dy)) dy = 0;
            }
            // The donor's left corner is moved to the origin first so that rotation and scaling
            // pivot on it, then it lands on the target's left corner plus the nudge. A 50 pixel
            // donor eye over a 40 pixel target is scaled by 0.8.
            Image aligned = donor.img
                                .transformed(AffineTransform::translation(-dA.x, -dA.y)
                                                 .rotatedBy(tt - td)
                                                 .scaledBy(Lt / Ld, Lt / Ld)
                                                 .translatedBy(tA.x + dx, tA.y + dy))
                                .cropped(E);
            if (!aligned) continue;
            // The skin strip spans 0.75 to 0.40 eye lengths below the corner midpoint. Both means
            // use this same strip, and the target's comes from `into` rather than `patch`, so an
            // eye already placed cannot shift the match.
            const Rect band = Rect{c.x - 0.5 * Lt, c.y - 0.75 * Lt, Lt, 0.35 * Lt}.intersected(E);
            if (!band.isEmpty()) {
                const auto md = average(aligned, band), mt = average(into, band);
                if (md && mt) {
                    double gain[3];
                    // A target mean of 0.30 over a donor mean of 0.20 gives a gain of 1.5; over
                    // 0.05 the ratio of 6 is held at 2. The 0.0005 floor prevents a division by
                    // zero on black skin.
                    for (int k = 0; k < 3; ++k) gain[k] = std::clamp((*mt)[k] / std::max((*md)[k], 0.0005), 0.5, 2.0);
                    filters::ColorMatrix m;
                    m.r = {float(gain[0]), 0, 0, 0};
                    m.g = {0, float(gain[1]), 0, 0};
                    m.b = {0, 0, float(gain[2]), 0};
                    aligned = filters::colorMatrix(aligned, m).orElse(aligned);
                }
            }
            const float bf = float(b);
            // The ellipse's bounding box (and two pixels for the resampling):
            // outside it the mask is black, so neither it nor the donor is
            // worked out there.
            const double ax = outer * Lt, ay = 0.62 * outer * Lt;
            // Half extents of an ellipse turned by the eye's tilt. With a level 40 pixel eye and
            // feather 50, ax is 38.8 and ay about 24.1, giving 40.8 by 26.1 with the margin.
            const double hx = std::hypot(ax * std::cos(tt), ay * std::sin(tt)) + 2;
            const double hy = std::hypot(ax * std::sin(tt), ay * std::cos(tt)) + 2;
            // The centre sits slightly above the corner line and follows the nudge, so the mask
            // stays over the moved donor eye.
            const Point ec{c.x + dx, c.y + 0.05 * Lt + dy};
            const Rect S = Rect{ec.x - hx, ec.y - hy, 2 * hx, 2 * hy}.intersected(E);
            if (S.isEmpty()) continue;
            // A circle is drawn around the origin, flattened, then turned and moved. Flattening
            // after the turn would skew the ellipse away from the eye line.
            const Image eyeMask = filters::radialGradient({0, 0}, inner * Lt, outer * Lt, {bf, bf, bf, 1},
                                                          imaging::Color::black())
                                      .transformed(AffineTransform::scale(1, 0.62).rotatedBy(tt).translatedBy(ec.x, ec.y))
                                      .cropped(S);
            if (!eyeMask) continue;
            // Blending onto `patch` keeps the eyes placed before this one; a failed blend leaves
            // it as it was.
            patch = PortraitRetouch::blend(aligned.cropped(S), patch, eyeMask).orElse(patch);
            // Taking the maximum rather than a sum keeps overlapping eyes from pushing the mask
            // above the blend fraction.
            mask = mask ? filters::maximumCompositing(mask, eyeMask).cropped(E).orElse(mask) : eyeMask;
        }
    }
    if (!mask) return std::nullopt;
    return std::make_pair(patch, mask);
}

}  // namespace qf::EyeDonor
