// Face and body reshaping before geometry: the donor-eye patch, then the
// pushes of the eye, face-shape and body settings placed on the landmarks
// and joints of the unwarped detections.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/portrait/Liquify.h"
#include "engine/render/ImageHelpers.h"
#include "engine/render/StageEngines.h"
#include "imaging/Filters.h"

namespace qf {

using imaging::Image;
using vision::BodyPose;
using vision::FaceShape;
using vision::NormPoint;

namespace {

// Extent and mean of a landmark list. The limits start inverted (minimum +inf, maximum -inf) so
// the first point sets all four; they are initialised from minX, which must stay declared first.
// With no points mean() is 0/0, so callers test empty() before using it.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    double sumX = 0, sumY = 0;
    int n = 0;
    explicit Bounds(const std::vector<NormPoint>& pts) {
        for (const NormPoint& p : pts) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            sumX += p.x, sumY += p.y, ++n;
        }
    }
    bool empty() const { return n == 0; }
    NormPoint mean() const { return {sumX / n, sumY / n}; }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

NormPoint mid(const NormPoint& a, const NormPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Adds the pushes of one face. Landmarks are fractions of the frame with y pointing up; kx and ky
// turn widths and heights into fractions of the long edge, so radii and offsets are comparable in
// both directions while push centres stay in frame fractions.
void facePushes(const Portrait& p, const FaceShape& face, double kx, double ky, std::vector<Liquify::Push>& out) {
    using Liquify::Push;
    const vision::NormRect& box = face.box;
    const double fw = kx * box.width, fh = ky * box.height;
    const Bounds left(face.leftEye), right(face.rightEye);
    // Without eye landmarks the eye line is taken at 62 % of the box height; with one eye, that
    // eye's centre stands in for the midpoint.
    NormPoint eyeMid{box.midX(), box.minY() + 0.62 * box.height};
    if (!left.empty() && !right.empty()) eyeMid = mid(left.mean(), right.mean());
    else if (!left.empty()) eyeMid = left.mean();
    else if (!right.empty()) eyeMid = right.mean();
    // A missing left eye counts as at 0 and a missing right one as at 1, so a lone eye still gets
    // a side for the balance.
    const double lx = left.empty() ? 0 : left.mean().x, rx = right.empty() ? 1 : right.mean().x;
    const bool leftIsRight = lx > rx;  // the eye further right
    // At a balance of 50, b is 0.5: an enlargement of 100 gives the eye further right 0.22 × 1.5 =
    // 0.33 and the other 0.11.
    const double b = std::clamp(p.eyeBalance / 100, -1.0, 1.0);

    auto eye = [&](const Bounds& e, const std::optional<NormPoint>& pupil, bool furtherRight) {
        if (e.empty()) return;
        const NormPoint ec = e.mean();
        const double ew = kx * e.width();
        if (p.enlargeEyes > 0)
            out.push_back(Push::grow(ec.x, ec.y, 1.15 * ew, p.enlargeEyes * 0.22 / 100 * (furtherRight ? 1 + b : 1 - b)));
        if (p.gaze > 0 && pupil) {
            // The offset runs from the pupil to the eye's centre and is capped at 0.22 of the eye
            // width, keeping its direction: for a width of 0.1, an offset of 0.044 is halved to
            // 0.022.
            double vx = kx * (ec.x - pupil->x), vy = ky * (ec.y - pupil->y);
            const double len = std::hypot(vx, vy), cap = 0.22 * ew;
            if (len > cap && len > 0) vx *= cap / len, vy *= cap / len;
            out.push_back(Push::shift(pupil->x, pupil->y, 0.55 * ew, p.gaze / 100 * vx, p.gaze / 100 * vy));
        }
        if (p.eyeDistance != 0) {
            // The sign follows the eye's side of the midpoint, so a positive setting moves the two
            // eyes apart.
            const double s = ec.x >= eyeMid.x ? p.eyeDistance : -p.eyeDistance;
            out.push_back(Push::shift(ec.x, ec.y, 1.3 * ew, 0.12 * ew * s / 100, 0));
        }
    };
    eye(left, face.leftPupil, leftIsRight);
    eye(right, face.rightPupil, !leftIsRight);

    const Bounds nose(face.nose), lips(face.outerLips);
    if (!nose.empty()) {
        const NormPoint nc = nose.mean();
        // A nose outline narrower than a quarter of the face is taken as that wide, which keeps
        // the radius from collapsing.
        const double rn = std::max(kx * nose.width(), 0.25 * fw);
        if (p.nose > 0) out.push_back(Push::squeeze(nc.x, nc.y, 0.95 * rn, 0.28 * fh, p.nose * 0.22 / 100));
        if (p.noseLength != 0)
            out.push_back(Push::shift(nc.x, nose.minY, 0.85 * rn, 0, -p.noseLength / 100 * 0.05 * fh));
    }
    if (p.mouthWidth != 0 && !lips.empty()) {
        const NormPoint lc = lips.mean();
        // The sign is turned round: a positive mouth width is a negative squeeze. The floors keep
        // thin or closed lips from giving a tiny area.
        out.push_back(Push::squeeze(lc.x, lc.y, 0.85 * std::max(kx * lips.width(), 0.3 * fw),
                                    1.5 * std::max(ky * lips.height(), 0.08 * fh), -0.25 * p.mouthWidth / 100));
    }
    if (p.faceSlim > 0) {
        const double m = lips.empty() ? box.minY() + 0.25 * box.height : lips.mean().y;
        // The centre lies a quarter of the way from mouth to eyes: eyes at 0.6 and mouth at 0.4
        // give 0.45.
        out.push_back(Push::squeeze(eyeMid.x, 0.25 * eyeMid.y + 0.75 * m, 0.95 * fw,
                                    1.05 * ky * (eyeMid.y - box.minY()), p.faceSlim * 0.14 / 100));
    }
    if (p.chin != 0) {
        // The chin is the lowest contour point (smallest y), or the middle of the box's bottom
        // edge without a contour.
        NormPoint c{box.midX(), box.minY()};
        if (!face.contour.empty())
            c = *std::min_element(face.contour.begin(), face.contour.end(),
                                  [](const NormPoint& a, const NormPoint& b) { return a.y < b.y; });
        out.push_back(Push::shift(c.x, c.y, 0.4 * fw, 0, -p.chin / 100 * 0.07 * fh));
    }
    if (p.forehead != 0) out.push_back(Push::shift(eyeMid.x, box.maxY(), 0.55 * fw, 0, p.forehead / 100 * 0.06 * fh));
}

// Adds the pushes of one body, all built on a hip point P, a shoulder point S and the widths hw
// and sw. A pose with neither both hips nor a root gives nothing.
void bodyPushes(const Portrait& p, const BodyPose& pose, double kx, double ky, std::vector<Liquify::Push>& out) {
    using Liquify::Push;
    NormPoint P;
    double hw = 0;
    if (pose.leftHip && pose.rightHip) {
        P = mid(*pose.leftHip, *pose.rightHip);
        hw = kx * std::abs(pose.leftHip->x - pose.rightHip->x);
    } else if (pose.root) {
        P = *pose.root;
        hw = 0.06;
    } else {
        return;
    }
    NormPoint S;
    double sw = 0;
    if (pose.leftShoulder && pose.rightShoulder) {
        S = mid(*pose.leftShoulder, *pose.rightShoulder);
        sw = kx * std::abs(pose.leftShoulder->x - pose.rightShoulder->x);
    } else {
        // Dividing by ky turns a long-edge length back into a frame fraction. From a root alone,
        // hw is 0.06, so S sits 0.132 of the long edge above P and sw is 0.084.
        S = pose.neck ? *pose.neck : NormPoint{P.x, P.y + 2.2 * hw / ky};
        sw = 1.4 * hw;
    }
    const double tl = ky * std::abs(S.y - P.y);
    // A point on the torso's axis: t = 0 is the hips, 1 the shoulders, so a leaning body keeps its
    // belly and waist centres on the axis.
    auto along = [&](double t) { return NormPoint{P.x + t * (S.x - P.x), P.y + t * (S.y - P.y)}; };
    if (p.belly > 0) {
        const NormPoint c = along(0.3);
        out.push_back(Push::squeeze(c.x, c.y, std::max(0.45 * tl, 1.6 * hw), 0.42 * tl, p.belly * 0.2 / 100));
    }
    if (p.waist > 0) {
        const NormPoint c = along(0.38);
        out.push_back(Push::squeeze(c.x, c.y, 1.2 * std::max(0.8 * sw, hw), 0.3 * tl, p.waist * 0.16 / 100));
    }
    if (p.shoulders != 0) out.push_back(Push::squeeze(S.x, S.y - 0.05 * tl / ky, sw, 0.32 * tl, -0.12 * p.shoulders / 100));
    if (p.arms > 0) {
        // Pointers to the optional joints, upper arm and forearm on each side: a missing joint
        // drops only the segments that end at it.
        const std::optional<NormPoint>* segments[4][2] = {{&pose.leftShoulder, &pose.leftElbow},
                                                          {&pose.leftElbow, &pose.leftWrist},
                                                          {&pose.rightShoulder, &pose.rightElbow},
                                                          {&pose.rightElbow, &pose.rightWrist}};
        for (const auto& seg : segments) {
            if (!*seg[0] || !*seg[1]) continue;
            const NormPoint a = **seg[0], b = **seg[1];
            const double len = std::hypot(kx * (b.x - a.x), ky * (b.y - a.y));
            // Written as a negated comparison so that a NaN length is skipped along with a
            // near-zero one.
            if (!(len > 0.005)) continue;
            const NormPoint c = mid(a, b);
            out.push_back(Push::squeeze(c.x, c.y, std::max(0.3 * len, 0.28 * sw), 0.6 * len, p.arms * 0.2 / 100));
        }
    }
    if (p.slim > 0) {
        // Knee height: the mean of both knees, the one that was found, or else 0.8 of the torso
        // length below the hips.
        double K = P.y - 0.8 * tl / ky;
        if (pose.leftKnee && pose.rightKnee) K = (pose.leftKnee->y + pose.rightKnee->y) / 2;
        else if (pose.leftKnee) K = pose.leftKnee->y;
        else if (pose.rightKnee) K = pose.rightKnee->y;
        out.push_back(Push::squeeze((P.x + S.x) / 2, (S.y + K) / 2, 1.5 * std::max(sw, hw), 0.75 * ky * std::abs(S.y - K),
                                    p.slim * 0.12 / 100));
    }
    // Unlike the squeezes and shifts, this push takes its position already scaled by kx and ky.
    if (p.legs > 0) out.push_back(Push::lengthen(kx * P.x, ky * P.y, 1.6 * std::max(sw, hw), p.legs * 0.08 / 100));
}

}  // namespace

std::vector<Liquify::Push> Liquify::pushes(const Portrait& p, const std::vector<FaceShape>& faces,
                                           const std::vector<BodyPose>& bodies, double aspect) {
    std::vector<Push> out;
    // The negated test also catches NaN. An unusable aspect gives no pushes, so no warp.
    if (!(aspect > 0) || !std::isfinite(aspect)) return out;
    // The long edge gets factor 1: an aspect of 1.5 gives kx = 1 and ky = 0.667, an aspect of 0.5
    // gives kx = 0.5 and ky = 1.
    const double kx = aspect >= 1 ? 1 : aspect, ky = aspect >= 1 ? 1 / aspect : 1;
    for (const FaceShape& f : faces) facePushes(p, f, kx, ky, out);
    for (const BodyPose& b : bodies) bodyPushes(p, b, kx, ky, out);
    return out;
}

// Together with freePushes this splits the settings in two, with none in both. A new setting that
// adds a push must be zeroed in exactly one of them, or it is applied twice or not at all.
std::vector<Liquify::Push> Liquify::shapePushes(const Portrait& p, const std::vector<FaceShape>& faces,
                                                const std::vector<BodyPose>& bodies, double aspect) {
    Portrait shape = p;
    shape.enlargeEyes = shape.gaze = shape.eyeDistance = shape.legs = 0;
    return pushes(shape, faces, bodies, aspect);
}

std::vector<Liquify::Push> Liquify::freePushes(const Portrait& p, const std::vector<FaceShape>& faces,
                                               const std::vector<BodyPose>& bodies, double aspect) {
    // The eye balance needs no zeroing in either half, as it only weighs the enlargement.
    Portrait eyesAndLegs = p;
    eyesAndLegs.nose = eyesAndLegs.faceSlim = eyesAndLegs.chin = eyesAndLegs.forehead = 0;
    eyesAndLegs.mouthWidth = eyesAndLegs.noseLength = 0;
    eyesAndLegs.belly = eyesAndLegs.slim = eyesAndLegs.waist = eyesAndLegs.shoulders = eyesAndLegs.arms = 0;
    return pushes(eyesAndLegs, faces, bodies, aspect);
}

Image PortraitRetouch::beforeGeometry(const Portrait& p, const Image& image, const std::optional<PortraitInfo>& info) {
    if (!info || !image) return image;
    Image current = image;
    if (info->eyes) {
        const auto& [patch, mask] = *info->eyes;
        // Hardens the mask: values from 0.001 up become 1, so even its soft edge takes the patch
        // in full, and only fainter values still mix.
        const Image hard = imaging::filters::colorClamp(scaled(mask, 1000));
        // The mask is black outside its extent (the eyes): the patch is read there only.
        if (patch && hard) current = blend(patch.cropped(mask.extent()), current, hard).orElse(current);
    }
    if (!p.needsWarp()) return current;
    const imaging::Rect E = current.extent();
    // The floor of 1 avoids dividing by zero on an empty extent.
    const double aspect = E.width / std::max(E.height, 1.0);
    const std::vector<Liquify::Push> shape = Liquify::shapePushes(p, info->faces, info->bodies, aspect);
    // The shape pushes go first and respect the keep mask; the eye and leg pushes then work on
    // their result without one.
    const Image shaped = Liquify::apply(shape, current, info->keep);
    // The eyes' and legs' warp resamples a copy of the shaped picture made
    // again, so the shaped picture is not held over the whole frame for it.
    const Image again = shaped.isSameAs(current) ? Image() : Liquify::apply(shape, current, info->keep);
    return Liquify::apply(Liquify::freePushes(p, info->faces, info->bodies, aspect), shaped, {}, again);
}

}  // namespace qf
