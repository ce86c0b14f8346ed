#include "platform/vision/FaceDetector.h"

#include <opencv2/imgproc.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/vision/DlibFaces.h"
#include "platform/vision/LearnedFaceDetector.h"
#include "platform/vision/VisionMats.h"

namespace qf::vision {
namespace {

constexpr double scoreCentre = 0.25;
constexpr double scoreSlope = 3.0;
constexpr double pyramidStep = 5.0 / 6.0;
// The level-0 copy never exceeds this many pixels, whatever the options ask.
constexpr double maxDetectionPixels = 12e6;
constexpr double foreheadRaise = 0.2;
constexpr double cheekWidening = 0.05;

struct Level {
    double scale = 1;
    cv::Mat grey;
};

struct Hit {
    PixelRect rect;  // bitmap pixels
    double score = 0;  // the detector's own, then the confidence
};

double scoreForConfidence(double confidence) {
    const double c = std::clamp(confidence, 1e-6, 1 - 1e-6);
    return scoreCentre + std::log(c / (1 - c)) / scoreSlope;
}

bool sameFace(const PixelRect& a, const PixelRect& b, const dlibfaces::OverlapRule& rule) {
    const double x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.width, b.x + b.width);
    const double y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return false;
    const double inter = (x1 - x0) * (y1 - y0);
    const double areaA = a.width * a.height, areaB = b.width * b.height;
    return inter / (areaA + areaB - inter) > rule.iou || inter / areaA > rule.covered || inter / areaB > rule.covered;
}

std::vector<Level> buildPyramid(const cv::Mat& grey, double firstScale) {
    std::vector<double> scales;
    const int shortSide = std::min(grey.cols, grey.rows);
    for (double s = firstScale; shortSide * s >= dlibfaces::windowSide; s *= pyramidStep) scales.push_back(s);

    // Octaves: the grey halved again and again (cheap, and free of aliasing);
    // each level is a bilinear step of at most one half from the octave above it.
    std::vector<cv::Mat> octaves{grey};
    while (!scales.empty() && std::ldexp(1.0, -static_cast<int>(octaves.size())) >= scales.back() &&
           std::min(octaves.back().cols, octaves.back().rows) >= 2 * dlibfaces::windowSide) {
        cv::Mat half;
        cv::resize(octaves.back(), half, cv::Size((octaves.back().cols + 1) / 2, (octaves.back().rows + 1) / 2), 0, 0,
                   cv::INTER_AREA);
        octaves.push_back(half);
    }

    std::vector<Level> levels(scales.size());
    tbb::parallel_for(std::size_t(0), scales.size(), [&](std::size_t i) {
        const double s = scales[i];
        const cv::Size size(std::max(1, static_cast<int>(std::lround(grey.cols * s))),
                            std::max(1, static_cast<int>(std::lround(grey.rows * s))));
        std::size_t octave = 0;
        while (octave + 1 < octaves.size() && std::ldexp(1.0, -static_cast<int>(octave + 1)) >= s) ++octave;
        const cv::Mat& source = octaves[octave];
        levels[i].scale = s;
        if (size == source.size())
            levels[i].grey = source;
        else
            cv::resize(source, levels[i].grey, size, 0, 0, cv::INTER_LINEAR);
    });
    return levels;
}

}  // namespace

double faceConfidence(double detectorScore) {
    return 1.0 / (1.0 + std::exp(-scoreSlope * (detectorScore - scoreCentre)));
}

PixelRect detectorWindow(const NormRect& faceBox, int width, int height) {
    const PixelRect r = pixelRect(faceBox, width, height);
    const double side = r.width / (1 + 2 * cheekWidening);
    return {r.x + cheekWidening * side, r.y + r.height - side, side, side};
}

namespace {

// The HOG detector's windows over the whole pyramid, one per face, in pixels
// of the grey picture, with their confidence.
std::vector<Hit> hogWindows(const GreyPixels& grey, const FaceDetectOptions& options) {
    const cv::Mat image = matOf(grey);

    const double longEdge = std::max(grey.width, grey.height);
    const double smallest = std::max({options.smallestFace * longEdge, options.smallestFacePixels, 1.0});
    double scale = dlibfaces::windowSide / smallest;
    const double area = static_cast<double>(grey.width) * grey.height;
    scale = std::min(scale, std::sqrt(maxDetectionPixels / area));

    const std::vector<Level> levels = buildPyramid(image, scale);

    const double scoreFloor = scoreForConfidence(options.minConfidence);

    // Each level is scanned whole, as the detector was trained to see it:
    // cutting a level into overlapping tiles computed the features of every
    // overlap twice and padded every tile, nearly doubling the work. The
    // levels run in parallel, the largest (first) starting first.
    // The detector itself (dlib decodes it, most of a second) is made here,
    // before they start: made inside their tasks, the first would decode it
    // while every other worker of the shared thread pool waited, stalling
    // whatever else runs on the pool meanwhile (a RAW develop beside this).
    // A picture smaller than any face the windows fit never reads it.
    if (levels.empty()) return {};
    const dlibfaces::OverlapRule rule = dlibfaces::overlapRule();
    std::mutex mutex;
    std::vector<Hit> hits;
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, levels.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t l = range.begin(); l != range.end(); ++l) {
                const Level& level = levels[l];
                const dlibfaces::GrayPlane plane{level.grey.ptr<std::uint8_t>(0), level.grey.cols, level.grey.rows,
                                                 static_cast<std::ptrdiff_t>(level.grey.step[0])};
                std::vector<Hit> found;
                const double inv = 1.0 / level.scale;
                for (const auto& w : dlibfaces::scanLevel(plane, scoreFloor))
                    found.push_back({{w.left * inv, w.top * inv, (w.right - w.left + 1) * inv,
                                      (w.bottom - w.top + 1) * inv},
                                     w.score});
                if (found.empty()) continue;
                std::lock_guard lock(mutex);
                hits.insert(hits.end(), found.begin(), found.end());
            }
        },
        tbb::simple_partitioner());

    if (hits.empty()) return hits;

    // One face per group of overlapping windows: the best-scoring one. Ties
    // are broken by position so the result never depends on thread timing.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.rect.x != b.rect.x) return a.rect.x < b.rect.x;
        if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
        return a.rect.width < b.rect.width;
    });
    std::vector<Hit> kept;
    for (const Hit& h : hits) {
        const bool duplicate =
            std::any_of(kept.begin(), kept.end(), [&](const Hit& k) { return sameFace(k.rect, h.rect, rule); });
        if (!duplicate) kept.push_back(h);
    }
    for (Hit& h : kept) h.score = faceConfidence(h.score);
    return kept;
}

// The reported faces: each window grown to the forehead and the cheeks,
// ordered left to right.
std::vector<FaceRect> facesOf(const std::vector<Hit>& windows, int width, int height, double minConfidence) {
    std::vector<FaceRect> faces;
    for (const Hit& h : windows) {
        if (h.score < minConfidence) continue;
        PixelRect r = h.rect;
        r.x -= cheekWidening * r.width;
        r.width *= 1 + 2 * cheekWidening;
        r.y -= foreheadRaise * r.height;
        r.height *= 1 + foreheadRaise;
        faces.push_back({normalisedRect(r, width, height), h.score});
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const FaceRect& a, const FaceRect& b) { return leftToRight(a.box, b.box); });
    return faces;
}

// The learned detector's windows, or nothing when its model is absent or fails.
std::optional<std::vector<Hit>> learnedWindows(const cv::Mat& picture, const FaceDetectOptions& options) {
    auto found = learnedFaceWindows(picture, options.minConfidence);
    if (!found) return std::nullopt;
    std::vector<Hit> hits;
    for (const ScoredFaceWindow& w : *found) hits.push_back({w.window, w.score});
    return hits;
}

// A picture this small on its short side holds no face that either detector
// could tell from noise: it is not searched (the learned detector would first
// be loaded and planned, a tenth of a second, for nothing).
constexpr int kSmallestFacePicture = 12;

bool tooSmallForFaces(int width, int height) { return std::min(width, height) < kSmallestFacePicture; }

}  // namespace

std::vector<FaceRect> detectFaceRectangles(const imaging::Bitmap& bitmap, const FaceDetectOptions& options) {
    const Rgba8View view(bitmap);
    if (view.empty() || tooSmallForFaces(view.width(), view.height())) return {};
    if (auto learned = learnedWindows(matOf(view), options))
        return facesOf(*learned, view.width(), view.height(), options.minConfidence);
    const GreyPixels grey = greyOf(view);
    return facesOf(hogWindows(grey, options), grey.width, grey.height, options.minConfidence);
}

std::vector<FaceRect> detectFaceRectangles(const GreyPixels& grey, const FaceDetectOptions& options) {
    if (grey.empty() || tooSmallForFaces(grey.width, grey.height)) return {};
    if (auto learned = learnedWindows(matOf(grey), options))
        return facesOf(*learned, grey.width, grey.height, options.minConfidence);
    return facesOf(hogWindows(grey, options), grey.width, grey.height, options.minConfidence);
}

}  // namespace qf::vision
