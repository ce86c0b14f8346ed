/*
 * Matches body poses to faces by horizontal position alone, adds guessed poses for the faces left
 * over, and narrows the poses to the selected people. Both list functions reduce a pose to one x
 * anchor, but the selection also accepts hips or root, which the matching does not. Nothing is
 * kept between calls.
 */
#include "engine/detect/PortraitBodies.h"

#include <cmath>

#include "engine/detect/FaceSelection.h"

namespace qf::PortraitBodies {

using vision::BodyPose;
using vision::FaceShape;

namespace {
std::optional<double> meanX(const std::optional<vision::NormPoint>& a, const std::optional<vision::NormPoint>& b) {
    if (a && b) return (a->x + b->x) / 2;
    return std::nullopt;
}
}  // namespace

std::optional<double> matchAnchor(const BodyPose& pose) {
    if (pose.neck) return pose.neck->x;
    return meanX(pose.leftShoulder, pose.rightShoulder);
}

std::optional<double> selectionAnchor(const BodyPose& pose) {
    if (auto a = matchAnchor(pose)) return a;
    if (auto a = meanX(pose.leftHip, pose.rightHip)) return a;
    if (pose.root) return pose.root->x;
    return std::nullopt;
}

std::vector<BodyPose> withGuesses(std::vector<BodyPose> bodies, const std::vector<FaceShape>& faces, double aspect) {
    for (const FaceShape& face : faces) {
        bool held = false;
        // A pose showing only hips or root has no match anchor and holds no face. With a box 0.1
        // wide centred at 0.5, a neck at 0.61 holds the face and one at 0.63 does not.
        for (const BodyPose& pose : bodies)
            if (const auto x = matchAnchor(pose); x && std::abs(*x - face.box.midX()) < 1.2 * face.box.width) {
                held = true;
                break;
            }
        if (!held) bodies.push_back(BodyPose::guess(face, aspect));
    }
    return bodies;
}

std::vector<BodyPose> selected(const std::vector<BodyPose>& bodies, const std::vector<FaceShape>& faces,
                               const QList<NPoint>& only) {
    if (only.isEmpty() || bodies.empty()) return bodies;
    std::vector<BodyPose> out;
    for (const BodyPose& pose : bodies) {
        const auto x = selectionAnchor(pose);
        if (!x || faces.empty()) continue;
        // The nearest face decides alone: a picked face further away does not keep the pose.
        const FaceShape* nearest = &faces.front();
        for (const FaceShape& f : faces)
            if (std::abs(f.box.midX() - *x) < std::abs(nearest->box.midX() - *x)) nearest = &f;
        if (FaceSelection::isUnderPoint(nearest->box, only)) out.push_back(pose);
    }
    return out;
}

}  // namespace qf::PortraitBodies
