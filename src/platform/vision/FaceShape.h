#pragma once
// One detected face with its landmark groups, as the face-landmark request
// reports it. Every position is in the vision convention (VisionGeometry.h):
// normalised to the analysed bitmap, origin at the bottom left, y up. A point
// (x, y) therefore lies at (E.minX + x × E.width, E.minY + y × E.height) in an
// image of extent E.
//
// Left and right are as seen in the picture: `leftEye` is the eye nearer the
// picture's left edge (the person's right eye in an unmirrored photo), the
// same side convention as the left joints of BodyPose.
//
// Point lists follow a fixed order (see FaceLandmarks.h for the source
// points) and may be empty when the landmark model is not available; a face
// then still carries its box and confidence.
#include <optional>
#include <vector>

#include "platform/vision/VisionGeometry.h"

namespace qf::vision {

struct FaceShape {
    NormRect box;
    std::vector<NormPoint> leftEye;    // closed outline, 6 points, from the outer corner over the upper lid
    std::vector<NormPoint> rightEye;   // closed outline, 6 points, from the inner corner over the upper lid
    std::vector<NormPoint> leftBrow;   // 5 points, outer end to inner end
    std::vector<NormPoint> rightBrow;  // 5 points, inner end to outer end
    std::vector<NormPoint> outerLips;  // closed outline, 12 points, from the left corner over the upper lip
    std::vector<NormPoint> innerLips;  // closed outline of the mouth opening, 8 points
    std::vector<NormPoint> nose;       // closed outline: bridge top, down the left flank, nostril base, up the right
    std::optional<NormPoint> leftPupil;   // absent when the eye is closed, tiny or the estimate unsure
    std::optional<NormPoint> rightPupil;
    std::vector<NormPoint> contour;     // jaw line, 17 points, left ear to right ear over the chin
    std::vector<NormPoint> noseCrest;   // bridge line, 4 points, top to tip
    std::vector<NormPoint> medianLine;  // between the brows, down the nose and lips to the chin
    double confidence = 0;              // of the face rectangle, 0..1

    bool hasLandmarks() const { return !leftEye.empty(); }
    friend bool operator==(const FaceShape&, const FaceShape&) = default;
};

}  // namespace qf::vision
