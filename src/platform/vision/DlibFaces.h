#pragma once
// The two dlib models of this layer behind plain types: dlib's templates are
// slow to compile, so DlibFaces.cpp is the only file that includes them.
//  - dlib's HOG frontal face detector (five filters: frontal, turned left and
//    right, tilted left and right), run here one pyramid level at a time so the
//    caller can spread levels and tiles over threads;
//  - dlib's 68-point shape predictor (iBUG 300-W layout) from Debian's
//    libdlib-data, loaded once on first use.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vision/VisionGeometry.h"

namespace qf::vision::dlibfaces {

// 8-bit grey pixels, rows from the top, `stride` bytes apart.
struct GrayPlane {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// One detector window, inclusive pixel bounds in the scanned plane, with the
// detector's score (dlib's own decision boundary is a score of 0).
struct WindowHit {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    double score = 0;
};

// The detector's window is 80 × 80 pixels on an 8-pixel HOG cell grid.
inline constexpr int windowSide = 80;
inline constexpr int cellSide = 8;

// Scans the plane at its own scale only (no pyramid) and returns every window
// scoring above scoreFloor, after dlib's overlap suppression within the plane.
// Thread-safe: each call works on its own copy of the detector.
std::vector<WindowHit> scanLevel(const GrayPlane& plane, double scoreFloor);

// When two hits count as the same face (dlib's learnt rule for this detector).
struct OverlapRule {
    double iou = 0;      // intersection over union above this …
    double covered = 0;  // … or either box covered by more than this share
};
OverlapRule overlapRule();

// The predictor file (Debian's libdlib-data).
std::string landmarkModelPath();

// Loads the predictor on the first call from any thread; false when the
// file is missing or unreadable. Later calls return at once. The file is
// read from a memory map in dlib's format, its trees on every core of the
// shared pool (a fraction of dlib's own reader's half second on one), with
// dlib's reader as the fallback.
bool landmarkModelReady();

// The predictor that quick reading makes of `path`, written back in dlib's
// format; nothing when the quick reader refuses the file (the model then
// comes from dlib's reader). For tests: it equals the file it came from.
std::optional<std::string> quickLandmarkModelBytes(const std::string& path);

// The 68 points (pixel coordinates, rows from the top) of the face in `box`,
// or nothing when the model is not available. Thread-safe.
std::optional<std::array<PixelPoint, 68>> predict68(const GrayPlane& plane, const PixelRect& box);

}  // namespace qf::vision::dlibfaces
