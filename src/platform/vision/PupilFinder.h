#pragma once
// Pupil points: the landmarks carry one pupil point per eye; dlib's 68
// points have none, so they are estimated here.
//
// Approximation: inside the eye outline the iris is the darkest disc about
// 0.4 eye widths across. A disc of that size slides over the outline (only the
// part inside the outline counts); the darkest place, refined to the
// darkness-weighted centre of its pixels, is the pupil. The finder gives NO
// pupil when it cannot be sure: an eye narrower than 8 px, an eye nearly
// closed (opening below 0.18 of its width), too little of the eye left around
// the disc to compare with, or a disc that is not clearly darker than the rest
// of the eye (by less than 18 grey levels or less than 15 %).
#include <array>
#include <optional>

#include "platform/vision/VisionGeometry.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

// `eye` is dlib's six-point eye outline in bitmap pixels: a corner, two points
// of the upper lid, the other corner, two points of the lower lid. The result
// is in bitmap pixels too.
std::optional<PixelPoint> findPupil(const GreyPixels& grey, const std::array<PixelPoint, 6>& eye);

// Eye opening: the mean lid gap over the corner-to-corner width (0 for a
// degenerate outline). About 0.3 for an open eye, below 0.15 for a closed one.
double eyeOpening(const std::array<PixelPoint, 6>& eye);

}  // namespace qf::vision
