#pragma once
// Face print: stands in for the platform's feature print of a face crop,
// which person search compares between photos.
//
// Approximation (Debian ships no face-recognition network): a classical
// descriptor of the face aligned by its landmarks.
//   1. the face is warped into a fixed 96 × 96 grey crop by the similarity
//      that puts the centres of its two eye outlines at fixed places (without
//      landmarks, the face box is stretched into the crop instead);
//   2. the crop's histogram is equalised, then uniform 8-neighbour LBP codes
//      (59 patterns) are counted over a 6 × 6 grid of cells;
//   3. the square root of every count is taken and the vector L2-normalised;
//   4. the values are 32-bit floats, preceded by one version tag.
// The distance is the Euclidean distance times a fixed scale (1.1), chosen so
// that the person-search thresholds (0.3 a sure match, 0.5 a match, 0.62 a
// loose match) hold on the calibration pairs: copies of one face scaled
// 0.6–1.5×, turned ±10°, exposed ±0.5 EV, recompressed at JPEG quality 60 or
// cropped stay within about 0.45 of the original, and a different face lies
// near 0.7. These are PROVISIONAL: the calibration set holds two faces only.
//
// When the learned face network is built (LearnedFacePrint.h), it answers
// instead: its prints carry learnedVersionTag and 1024 unit-length values,
// and their distance is the squared Euclidean distance (twice the cosine
// distance), which puts transformed copies of one face below about 0.06 and
// the two different faces of the calibration set near 1.1 on the same
// thresholds.
//
// Every print starts with its version tag; prints of another version differ
// in tag or length, so callers can tell them apart and compute them again.
#include <vector>

#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision::faceprint {

// The tag the first value of every print of this descriptor holds.
inline constexpr float versionTag = 1001.0f;
// The tag of the learned network's prints.
inline constexpr float learnedVersionTag = 2001.0f;
// The number of values of a print of this descriptor, tag included.
int length();

// The print of one face of the grey bitmap (landmarks in the vision
// convention) by the classical descriptor; empty when the face lies outside
// the bitmap. Any thread.
std::vector<float> compute(const GreyPixels& grey, const FaceShape& face);

// The print of one face by the current descriptor: the learned network when
// it is built, else the classical one of the grey pixels. Any thread.
std::vector<float> compute(const Rgba8View& picture, const GreyPixels& grey, const FaceShape& face);

// True when the print was made by the current descriptor.
bool isCurrent(const std::vector<float>& print);

// The scaled distance of two prints of equal length; +∞ when either is empty
// or the lengths differ.
float distance(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace qf::vision::faceprint
