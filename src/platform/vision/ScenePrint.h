#pragma once
// Image feature print: stands in for the platform's whole-image feature print
// and its distance, which culling uses to tell whether two frames show the
// same scene (a burst) or different ones.
//
// Approximation: a global descriptor of the picture's layout and colour,
// computed on an upright 8-bit bitmap:
//   - layout: the picture resized (area averaging) to 16 × 16 in CIE Lab;
//     the lightness plane is made zero-mean and unit-variance, so a frame
//     shot half a stop brighter or darker keeps its print; a and b are kept
//     as they are (÷ 128);
//   - structure: gradient-orientation histograms (8 unsigned orientations,
//     magnitude-weighted) over a 4 × 4 grid of a 64 × 64 grey copy, each cell
//     L2-normalised;
// the two parts are L2-normalised, weighted 0.6 : 0.4 and the whole vector
// L2-normalised again. The distance is the Euclidean distance of two prints
// times a fixed scale, chosen so that frames of one burst (small shifts and
// exposure changes of one scene) stay at or below the culling likeness of
// 0.55 and different scenes of the shared test photos lie above it. The
// scale is provisional: it was calibrated on a handful of photos.
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"

namespace qf::vision {

struct ScenePrint {
    std::vector<float> values;
    friend bool operator==(const ScenePrint&, const ScenePrint&) = default;
};

// Nothing for an empty bitmap. Any thread.
std::optional<ScenePrint> scenePrint(const imaging::Bitmap& bitmap);

// The scaled distance (0 for equal prints); nothing when the prints differ in
// length or are empty.
std::optional<float> sceneDistance(const ScenePrint& a, const ScenePrint& b);

}  // namespace qf::vision
