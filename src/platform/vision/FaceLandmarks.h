#pragma once
// Face landmarks: the outline of each face and its features, in the groups
// the portrait tools work on.
//
// Approximation: faces come from detectFaceRectangles (FaceDetector.h) and
// only those whose confidence is above faceDecisionConfidence are kept, since
// every caller takes each returned face as real. For each
// face, dlib's 68-point shape predictor (iBUG 300-W layout, Debian's
// libdlib-data) runs on the bitmap at its own full scale, whatever scale the
// detection used. The 68 points map onto our landmark groups:
//   contour     jaw points 0–16            leftBrow   17–21    rightBrow 22–26
//   noseCrest   bridge 27–30               nose       27, 31–35 (outline)
//   leftEye     36–41                      rightEye   42–47
//   outerLips   48–59                      innerLips  60–67
//   medianLine  midpoint of 21 and 22, 27–30, 33, 51, 62, 66, 57, 8
// and the pupils are estimated inside each eye outline (PupilFinder.h), absent
// when unsure. Left and right are as seen in the picture (FaceShape.h).
//
// The predictor (about 100 MB, half a second) is loaded once, on first use,
// from whichever thread asks first.
// When the model is missing, faces are returned with their boxes and empty
// landmark lists.
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

// The faces of the bitmap with their landmarks, ordered as the rectangles.
std::vector<FaceShape> detectFaceLandmarks(const imaging::Bitmap& bitmap, const FaceDetectOptions& options = {});
// The same from the candidates of a search already made on the bitmap (or
// on another copy of the same picture: the boxes are normalised): the
// candidates above faceDecisionConfidence, with their landmarks.
std::vector<FaceShape> detectFaceLandmarks(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& candidates);
// The same on the bitmap's grey copy (greyOf), made already.
std::vector<FaceShape> detectFaceLandmarks(const GreyPixels& grey, const std::vector<FaceRect>& candidates);

// Landmarks for faces found earlier (every given face is kept, whatever its
// confidence), in the given order.
std::vector<FaceShape> faceLandmarks(const GreyPixels& grey, const std::vector<FaceRect>& faces);

// True when the 68-point model can be used; loads it on the first call.
bool landmarkModelAvailable();

}  // namespace qf::vision
