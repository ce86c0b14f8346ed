#pragma once
// All vision requests on one bitmap, sharing their work, so a caller that
// needs several results asks one session (the people mask asks for person
// segmentation, foreground instances and face rectangles; the subject finder
// for six requests) and nothing is computed twice.
//
// Each result is computed on first use and kept; the requests that build on
// others reuse them (faces → landmarks, capture quality, human rectangles →
// person segmentation → foreground instances). Safe to use from several
// threads: concurrent first callers of one result wait for a single
// computation. A request that fails (an OpenCV error, lack of memory) gives
// its empty result and is not retried: callers treat it as "nothing found".
// Results follow the conventions of their modules: positions normalised with
// the origin at the bottom left, masks as 8-bit grey bitmaps of the bitmap's
// size with rows from the top.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FaceShape.h"
#include "platform/vision/HumanDetector.h"
#include "platform/vision/InstanceMasks.h"
#include "platform/vision/PersonSegmenter.h"

namespace qf::vision {

class VisionSession {
public:
    // The candidates of a face search made elsewhere on the same picture
    // (its boxes normalised, so another copy of the picture serves), asked
    // for once, when the faces are first needed, instead of a search here.
    using FaceSearch = std::function<std::vector<FaceRect>()>;

    // Takes the analysed bitmap (any pixel format; converted once to 8-bit sRGB).
    explicit VisionSession(const imaging::Bitmap& bitmap, FaceDetectOptions faceOptions = {},
                           FaceSearch faceSearch = {});
    // The same, keeping a bitmap already in 8-bit sRGB rather than copying it.
    explicit VisionSession(imaging::Bitmap&& bitmap, FaceDetectOptions faceOptions = {}, FaceSearch faceSearch = {});
    ~VisionSession();
    VisionSession(const VisionSession&) = delete;
    VisionSession& operator=(const VisionSession&) = delete;

    int width() const;
    int height() const;

    // Every candidate face, with its confidence (FaceDetector.h).
    const std::vector<FaceRect>& faceRectangles();
    // The faces above faceDecisionConfidence with their landmarks (FaceLandmarks.h).
    const std::vector<FaceShape>& faceLandmarks();
    // One score per face of faceLandmarks(), same order (FaceQuality.h).
    const std::vector<std::optional<double>>& faceCaptureQualities();
    // Whole-body rectangles, HOG and face-derived (HumanDetector.h).
    const std::vector<HumanRect>& humanRectangles();
    // The people's soft matte and one instance per person (PersonSegmenter.h).
    const PersonSegmentation& personSegmentation();
    // The salient things, people included (ForegroundInstances.h).
    const InstanceMasks& foregroundInstances();
    // Detected body poses: none on this platform (BodyPose.h).
    const std::vector<BodyPose>& bodyPoses();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qf::vision
