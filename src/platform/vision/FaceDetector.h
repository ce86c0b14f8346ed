#pragma once
// Face rectangles with a confidence, for the portrait tools, culling and the
// people masks.
//
// The learned detector answers first (LearnedFaceDetector.h: BlazeFace, faces
// from 1.5 % of the long edge up, frontal to near profile); the HOG detector
// below stands in when its model is absent or fails.
//
// The stand-in: dlib's HOG frontal face detector (frontal faces and faces
// turned or tilted by up to about 30°; profiles are missed). Its 80 × 80
// window is run over an image pyramid (steps of 5/6) that starts at the scale
// where the smallest wanted face (the options) fills one window: large
// bitmaps are analysed on a downscaled copy, small ones on an upsampled one,
// so a 1600 px culling preview still finds faces 60 px wide. Each level is
// scanned whole; the levels are spread over the cores. Its cost grows with
// the square of the reach, which is why the options stop it at 1/30 of the
// long edge; the learned detector's reach is its own.
//
// Confidence: the HOG score s (0 is dlib's own decision boundary) is
// mapped through 1 / (1 + e^(-3 (s - 0.25))). A clear frontal face scores 1
// to 3 (confidence 0.9 and above); the weak windows dlib reports around 0 on
// patterned clothing, flags and foliage land near 0.3, below the "> 0.5" that
// callers use to count a face as a person. The learned detector's scores are
// mapped to the same meaning.
//
// Boxes: both detectors' squares span brows to chin and stop short of the
// cheeks; the portrait masks need the forehead and the whole width of the
// face. The box is therefore raised by a fifth of its height at the top and
// widened by a twentieth of its width at each side. A box near the frame's
// edge may reach past it.
// Results are in the vision convention (VisionGeometry.h), ordered left to
// right by the box's left edge (top first on a tie).
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/VisionGeometry.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

struct FaceRect {
    NormRect box;
    double confidence = 0;  // 0..1
    friend bool operator==(const FaceRect&, const FaceRect&) = default;
};

struct FaceDetectOptions {
    // The smallest face the HOG stand-in looks for, as a share of the bitmap's long edge …
    double smallestFace = 1.0 / 30;
    // … but never below this many bitmap pixels (tiny faces carry no landmarks).
    double smallestFacePixels = 32;
    // Candidates below this confidence are not reported.
    double minConfidence = 0.2;
    friend bool operator==(const FaceDetectOptions&, const FaceDetectOptions&) = default;
};

// The confidence above which a candidate counts as a face: what the landmark
// request keeps, and what the "> 0.5" tests of the callers compare against.
inline constexpr double faceDecisionConfidence = 0.5;

// The HOG calibration above, exposed for tests and for callers that hold scores.
double faceConfidence(double detectorScore);

// The square window the detector scored for a face, in pixels of a bitmap of
// width × height: the face box without its forehead (what the landmark
// predictor was trained on).
PixelRect detectorWindow(const NormRect& faceBox, int width, int height);

// The colour entry is the one to use: the learned detector reads colour. The
// grey entry shows it the grey picture.
std::vector<FaceRect> detectFaceRectangles(const imaging::Bitmap& bitmap, const FaceDetectOptions& options = {});
std::vector<FaceRect> detectFaceRectangles(const GreyPixels& grey, const FaceDetectOptions& options = {});

}  // namespace qf::vision
