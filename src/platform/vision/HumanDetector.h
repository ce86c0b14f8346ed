#pragma once
// Human rectangles (whole bodies, not upper bodies only), where the people
// masks and body tools start.
//
// Approximation, two sources:
//  - OpenCV's HOG people detector (Dalal–Triggs, 64 × 128 window) on a copy
//    whose long edge is at most 960 px, so it finds standing people from about
//    a tenth of the long edge tall. The window's margins are trimmed
//    (15 % of its width at each side, 5 % of its height at top and bottom) to
//    come closer to a tight body box. Its SVM margin m is mapped to a
//    confidence 1 / (1 + e^(−3 (m − 1))); windows below 0.2 are dropped.
//  - one box per face with confidence above faceDecisionConfidence whose
//    centre lies in no HOG box: the body a face implies, bodyBoxFromFace,
//    carrying the face's confidence and marked `fromFace`. HOG misses seated,
//    cropped and crowded people, which event photos are full of.
// Results are in the vision convention, HOG boxes first (left to right), then
// the face-derived ones in face order.
#include <opencv2/core.hpp>

#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/VisionGeometry.h"

namespace qf::vision {

struct HumanRect {
    NormRect box;
    double confidence = 0;  // 0..1
    bool fromFace = false;  // derived from a face rather than seen as a body
    friend bool operator==(const HumanRect&, const HumanRect&) = default;
};

// The body below a face: (midX − 1.8 w, minY − 5.5 h, 3.6 w, 6.8 h) of the
// face box, clipped to the frame; reaches 0.3 face heights above the face.
NormRect bodyBoxFromFace(const NormRect& faceBox);

// The people windows of an 8-bit grey picture and their margins, as
// OpenCV's multi-scale HOG people search gives them (64 × 128 windows,
// 8-pixel steps, 16 pixels of padding, levels 1.05 apart, groups of at
// least three), with its levels spread over the cores.
void peopleWindows(const cv::Mat& grey, std::vector<cv::Rect>& found, std::vector<double>& weights);

// OpenCV's HOG people detector alone.
std::vector<HumanRect> detectBodies(const imaging::Bitmap& bitmap);

// Both sources, with the faces found earlier on the same bitmap.
std::vector<HumanRect> detectHumanRectangles(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& faces);

// Adds the face-derived boxes to bodies found earlier.
std::vector<HumanRect> withFaceBodies(std::vector<HumanRect> bodies, const std::vector<FaceRect>& faces);

}  // namespace qf::vision
