/*
 * Turns face rectangles into groups of normalised landmarks. The detectFaceLandmarks overloads
 * drop weak candidates and then meet in faceLandmarks, which applies no such filter when called
 * directly. There the model is made ready before the parallel loop, each box is cut back to the
 * detector's square for the predictor, and shapeOf sorts the predicted points into groups. The
 * tasks share read-only inputs, and each writes its own slot of the result.
 */
#include "platform/vision/FaceLandmarks.h"

#include <tbb/parallel_for.h>

#include <initializer_list>

#include "platform/vision/DlibFaces.h"
#include "platform/vision/PupilFinder.h"

namespace qf::vision {
namespace {

using Points68 = std::array<PixelPoint, 68>;

// The points must have been predicted on this same grey picture: its size normalises them, and the
// pupil search reads its pixels.
FaceShape shapeOf(const FaceRect& face, const Points68& p, const GreyPixels& grey) {
    const int w = grey.width, h = grey.height;
    auto norm = [&](const PixelPoint& q) { return normalisedPoint(q, w, h); };
    auto run = [&](int first, int last) {
        std::vector<NormPoint> out;
        for (int i = first; i <= last; ++i) out.push_back(norm(p[i]));
        return out;
    };
    auto pick = [&](std::initializer_list<int> indexes) {
        std::vector<NormPoint> out;
        for (int i : indexes) out.push_back(norm(p[i]));
        return out;
    };
    // The pupil search works in pixels, so it gets the raw points, not normalised ones.
    auto eye = [&](int first) {
        std::array<PixelPoint, 6> e;
        for (int i = 0; i < 6; ++i) e[i] = p[first + i];
        return e;
    };

    FaceShape s;
    s.box = face.box;
    s.confidence = face.confidence;
    s.contour = run(0, 16);
    s.leftBrow = run(17, 21);
    s.rightBrow = run(22, 26);
    s.noseCrest = run(27, 30);
    s.nose = pick({27, 31, 32, 33, 34, 35});
    s.leftEye = run(36, 41);
    s.rightEye = run(42, 47);
    s.outerLips = run(48, 59);
    s.innerLips = run(60, 67);
    const PixelPoint browMiddle{(p[21].x + p[22].x) / 2, (p[21].y + p[22].y) / 2};
    s.medianLine = {norm(browMiddle)};
    // Runs from the brows down to the chin, so the order is not by index: 57, on the outer lips,
    // follows 62 and 66 on the inner ones.
    for (int i : {27, 28, 29, 30, 33, 51, 62, 66, 57, 8}) s.medianLine.push_back(norm(p[i]));
    if (auto pupil = findPupil(grey, eye(36))) s.leftPupil = norm(*pupil);
    if (auto pupil = findPupil(grey, eye(42))) s.rightPupil = norm(*pupil);
    return s;
}

// The candidates confident enough to be faces.
std::vector<FaceRect> confident(const std::vector<FaceRect>& candidates) {
    std::vector<FaceRect> faces;
    // The comparison is strict: a candidate at exactly 0.5 is dropped.
    for (const FaceRect& f : candidates)
        if (f.confidence > faceDecisionConfidence) faces.push_back(f);
    return faces;
}

}  // namespace

std::vector<FaceShape> faceLandmarks(const GreyPixels& grey, const std::vector<FaceRect>& faces) {
    // One slot per face keeps the order without a lock. With an empty picture the slots go back
    // untouched, without boxes.
    std::vector<FaceShape> shapes(faces.size());
    // The 68-point model takes a noticeable time to read: only a picture
    // that holds a face pays for it.
    if (grey.empty() || faces.empty()) return shapes;
    const bool model = dlibfaces::landmarkModelReady();
    const dlibfaces::GrayPlane plane{grey.values.data(), grey.width, grey.height, grey.width};
    tbb::parallel_for(std::size_t(0), faces.size(), [&](std::size_t i) {
        const FaceRect& face = faces[i];
        std::optional<Points68> points;
        // A 110 × 120 pixel box at (0, 0) gives side 110 / 1.1 = 100, so the predictor sees the
        // square at (5, 20).
        if (model) points = dlibfaces::predict68(plane, detectorWindow(face.box, grey.width, grey.height));
        if (points) {
            shapes[i] = shapeOf(face, *points, grey);
        } else {
            shapes[i].box = face.box;
            shapes[i].confidence = face.confidence;
        }
    });
    return shapes;
}

std::vector<FaceShape> detectFaceLandmarks(const imaging::Bitmap& bitmap, const FaceDetectOptions& options) {
    return detectFaceLandmarks(bitmap, detectFaceRectangles(bitmap, options));
}

std::vector<FaceShape> detectFaceLandmarks(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& candidates) {
    const std::vector<FaceRect> faces = confident(candidates);
    // The grey copy serves only the landmarks: a photo without a face needs none.
    if (faces.empty()) return {};
    return faceLandmarks(greyOf(Rgba8View(bitmap)), faces);
}

std::vector<FaceShape> detectFaceLandmarks(const GreyPixels& grey, const std::vector<FaceRect>& candidates) {
    const std::vector<FaceRect> faces = confident(candidates);
    if (faces.empty()) return {};
    return faceLandmarks(grey, faces);
}

bool landmarkModelAvailable() { return dlibfaces::landmarkModelReady(); }

}  // namespace qf::vision
