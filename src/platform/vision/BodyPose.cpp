/*
 * Supplies body joints either from the learned network, as a list of at most one pose, or by fixed
 * proportions from a face box.
 */
#include "platform/vision/BodyPose.h"

#include "platform/vision/LearnedPose.h"

namespace qf::vision {

std::vector<BodyPose> BodyPose::detect(const imaging::Bitmap& bitmap) {
    if (auto pose = learnedBodyPose(bitmap)) return {*pose};
    return {};
}

BodyPose BodyPose::guess(const NormRect& box, double /*aspect*/) {
    const double w = box.width, h = box.height;
    const double mx = box.midX(), y0 = box.minY();
    const double sh = 1.25 * w;   // shoulder half-width
    const double yn = y0 - 0.15 * h;
    const double ys = yn - 0.25 * h;
    const double yh = y0 - 2.7 * h;

    BodyPose p;
    p.neck = NormPoint{mx, yn};
    p.leftShoulder = NormPoint{mx - sh, ys};
    p.rightShoulder = NormPoint{mx + sh, ys};
    p.leftElbow = NormPoint{mx - 1.05 * sh, ys - 1.4 * h};
    p.rightElbow = NormPoint{mx + 1.05 * sh, ys - 1.4 * h};
    p.leftWrist = NormPoint{mx - 0.95 * sh, ys - 2.7 * h};
    p.rightWrist = NormPoint{mx + 0.95 * sh, ys - 2.7 * h};
    p.leftHip = NormPoint{mx - 0.95 * w, yh};
    p.rightHip = NormPoint{mx + 0.95 * w, yh};
    p.root = NormPoint{mx, yh};
    p.leftKnee = NormPoint{mx - 0.7 * w, yh - 2.2 * h};
    p.rightKnee = NormPoint{mx + 0.7 * w, yh - 2.2 * h};
    p.guessed = true;
    return p;
}

}  // namespace qf::vision
