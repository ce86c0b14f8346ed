#include "platform/vision/HumanDetector.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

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

// OpenCV's multi-scale people search (64 × 128 windows, 8-pixel steps, 16
// pixels of padding, levels 1.05 apart, groups of at least three windows),
// its levels scanned here as tasks of their own, the largest first. OpenCV
// hands the levels to its pool in a few large runs, so the first run (the
// largest levels) kept one core busy for most of the search while the others
// had finished. The windows and their grouping are the same: each level is
// scaled and scanned as OpenCV does, and the groups do not depend on the
// order the windows arrive in.
void peopleWindows(const cv::Mat& grey, std::vector<cv::Rect>& found, std::vector<double>& weights) {
    static const cv::HOGDescriptor hog = [] {
        cv::HOGDescriptor h;
        h.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
        return h;
    }();
    constexpr double levelStep = 1.05;
    constexpr int groupThreshold = 2;
    const cv::Size stride(8, 8), padding(16, 16);
    // The level that first falls below a window is not scanned (the first
    // always is).
    std::vector<double> scales;
    int count = 0;
    for (double scale = 1; count < hog.nlevels; ++count, scale *= levelStep) {
        scales.push_back(scale);
        if (cvRound(grey.cols / scale) < hog.winSize.width || cvRound(grey.rows / scale) < hog.winSize.height) break;
    }
    scales.resize(std::size_t(std::max(count, 1)));
    struct Level {
        std::vector<cv::Point> at;
        std::vector<double> weights;
    };
    std::vector<Level> levels(scales.size());
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, scales.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const double scale = scales[i];
                const cv::Size size(cvRound(grey.cols / scale), cvRound(grey.rows / scale));
                cv::Mat level = grey;
                if (size != grey.size()) cv::resize(grey, level, size, 0, 0, cv::INTER_LINEAR_EXACT);
                hog.detect(level, levels[i].at, levels[i].weights, 0, stride, padding);
            }
        },
        tbb::simple_partitioner());
    found.clear();
    weights.clear();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double scale = scales[i];
        const cv::Size window(cvRound(hog.winSize.width * scale), cvRound(hog.winSize.height * scale));
        for (std::size_t j = 0; j < levels[i].at.size(); ++j) {
            found.emplace_back(cvRound(levels[i].at[j].x * scale), cvRound(levels[i].at[j].y * scale), window.width,
                               window.height);
            weights.push_back(j < levels[i].weights.size() ? levels[i].weights[j] : 0.0);
        }
    }
    hog.groupRectangles(found, weights, groupThreshold, 0.2);
    // Clipped to the picture; a window left empty is dropped.
    const cv::Rect frame(0, 0, grey.cols, grey.rows);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const cv::Rect r = found[i] & frame;
        if (r.area() <= 0) continue;
        found[kept] = r;
        if (i < weights.size() && kept < weights.size()) weights[kept] = weights[i];
        ++kept;
    }
    found.resize(kept);
    weights.resize(std::min(weights.size(), kept));
}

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

    std::vector<cv::Rect> found;
    std::vector<double> weights;
    peopleWindows(grey, found, weights);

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
