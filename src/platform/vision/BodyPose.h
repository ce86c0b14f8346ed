#pragma once
// The body joints of one person, in the vision convention (VisionGeometry.h):
// normalised to the analysed bitmap, origin at the bottom left. An absent
// joint is a missing value, never (0, 0).
//
// detect() runs the learned pose network (LearnedPose.h) when it is built;
// without it, or when it finds nobody, there is no pose and callers fall back,
// as the portrait detections allow, to guess(): a pose estimated from a face
// box alone, marked `guessed`. Left joints lie at the smaller x (the picture's
// left), the same side convention as FaceShape.
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionGeometry.h"

namespace qf::vision {

struct BodyPose {
    std::optional<NormPoint> neck;
    std::optional<NormPoint> leftShoulder;
    std::optional<NormPoint> rightShoulder;
    std::optional<NormPoint> leftHip;
    std::optional<NormPoint> rightHip;
    std::optional<NormPoint> root;  // centre of the hips
    std::optional<NormPoint> leftKnee;
    std::optional<NormPoint> rightKnee;
    std::optional<NormPoint> leftAnkle;
    std::optional<NormPoint> rightAnkle;
    std::optional<NormPoint> leftElbow;
    std::optional<NormPoint> rightElbow;
    std::optional<NormPoint> leftWrist;
    std::optional<NormPoint> rightWrist;
    bool guessed = false;

    // The detected poses of the people in the bitmap: the most central
    // person's, or none (no network, or nobody found).
    static std::vector<BodyPose> detect(const imaging::Bitmap& bitmap);

    // A pose estimated from the face box alone (guessed = true). With the
    // box's width w, height h, horizontal centre mx and bottom y0: neck
    // (mx, y0 − 0.15 h); shoulders 1.25 w either side, 0.25 h below the neck;
    // elbows and wrists 1.4 h and 2.7 h below the shoulders; hips and root
    // 2.7 h below the box; knees 2.2 h below the hips; no ankles. The aspect
    // of the image has no effect on the result.
    static BodyPose guess(const NormRect& faceBox, double aspect = 1);
    static BodyPose guess(const FaceShape& face, double aspect = 1) { return guess(face.box, aspect); }

    friend bool operator==(const BodyPose&, const BodyPose&) = default;
};

}  // namespace qf::vision
