#include "platform/vision/HumanDetector.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>

#include "platform/vision/VisionImage.h"
#include "platform/vision/VisionMats.h"

namespace qf::vision {
namespace {

constexpr double workEdge = 960;
constexpr double marginCentre = 1.0;
constexpr double marginSlope = 3.0;
constexpr double minConfidence = 0.2;

double bodyConfidence(double margin) { return 1.0 / (1.0 + std::exp(-marginSlope * (margin - marginCentre))); }

}  // namespace

NormRect bodyBoxFromFace(const NormRect& f) {
    return NormRect{f.midX() - 1.8 * f.width, f.minY() - 5.5 * f.height, 3.6 * f.width, 6.8 * f.height}.intersected(
        NormRect::unit());
}

std::vector<HumanRect> detectBodies(const imaging::Bitmap& bitmap) {
    std::vector<HumanRect> bodies;
    Rgba8View view(bitmap);
    if (view.empty()) return bodies;
    const cv::Mat rgba = matOf(view);
    const double s = std::min(1.0, workEdge / std::max(view.width(), view.height()));
    cv::Mat small;
    if (s < 1)
        cv::resize(rgba, small, cv::Size(), s, s, cv::INTER_AREA);
    else
        small = rgba;
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_RGBA2GRAY);
    if (grey.cols < 64 || grey.rows < 128) return bodies;

    cv::HOGDescriptor hog;
    hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    std::vector<cv::Rect> found;
    std::vector<double> weights;
    hog.detectMultiScale(grey, found, weights, 0, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2.0);

    const double inv = 1.0 / s;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const double confidence = bodyConfidence(i < weights.size() ? weights[i] : 0);
        if (confidence < minConfidence) continue;
        const cv::Rect& r = found[i];
        const PixelRect tight{(r.x + 0.15 * r.width) * inv, (r.y + 0.05 * r.height) * inv, 0.7 * r.width * inv,
                              0.9 * r.height * inv};
        const NormRect box = normalisedRect(tight, view.width(), view.height()).intersected(NormRect::unit());
        if (!box.empty()) bodies.push_back({box, confidence, false});
    }
    std::stable_sort(bodies.begin(), bodies.end(),
                     [](const HumanRect& a, const HumanRect& b) { return leftToRight(a.box, b.box); });
    return bodies;
}

std::vector<HumanRect> withFaceBodies(std::vector<HumanRect> bodies, const std::vector<FaceRect>& faces) {
    const std::size_t seen = bodies.size();
    for (const FaceRect& f : faces) {
        if (!(f.confidence > faceDecisionConfidence)) continue;
        const NormPoint centre{f.box.midX(), f.box.midY()};
        const bool inBody = std::any_of(bodies.begin(), bodies.begin() + static_cast<std::ptrdiff_t>(seen),
                                        [&](const HumanRect& b) { return b.box.contains(centre); });
        if (inBody) continue;
        const NormRect box = bodyBoxFromFace(f.box);
        if (!box.empty()) bodies.push_back({box, f.confidence, true});
    }
    return bodies;
}

std::vector<HumanRect> detectHumanRectangles(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& faces) {
    return withFaceBodies(detectBodies(bitmap), faces);
}

}  // namespace qf::vision
