#pragma once
// Face capture quality: a score of an already detected face (0..1, higher =
// a better captured face), used to rank faces and frames against each other.
//
// Approximation, from the face box, its landmarks and the pixels:
//   sharp = 1 − e^(−v / 120), v = variance of the 4-neighbour Laplacian of the
//           inner face (box less 15 % of its width at each side and 20 % of
//           its height at top and bottom) drawn into a 128 × 128 grey copy;
//   eyes  = the mean opening of both eyes (dlib outline: lid gap over width)
//           mapped from 0.12 (closed, 0) to 0.26 (open, 1);
//   pose  = frontality: 1 − |yaw| / 0.6, yaw being the nose tip's sideways
//           offset from the middle of the eyes over the eye distance, times
//           1 − |roll| / 45° of the line through the eyes;
//   light = 1 while the face's mean grey lies in 0.25..0.75, falling to 0 at
//           black and at white;
//   size  = face width in pixels / 100, between 0.3 and 1.
// quality = size × (0.4 sharp + 0.2 eyes + 0.25 pose + 0.15 light). Without
// landmarks, eyes and pose count as 0.5. No score when the face box lies
// outside the bitmap.
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

std::optional<double> faceCaptureQuality(const GreyPixels& grey, const FaceShape& face);

// One score per face, in the given order.
std::vector<std::optional<double>> faceCaptureQualities(const imaging::Bitmap& bitmap,
                                                        const std::vector<FaceShape>& faces);

}  // namespace qf::vision
