#include "platform/vision/LearnedFaceDetector.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <system_error>

#include "platform/dnn/OnnxNet.h"
#include "platform/vision/VisionModels.h"

namespace qf::vision {

namespace {

constexpr int kRegressors = 16;
constexpr double kLeastScore = 0.5;    // below: not even a candidate
constexpr double kDecisionScore = 0.6; // the callers' "> 0.5"
constexpr double kConfidenceSlope = 1.5;
// The network's square is larger than the HOG window on the same face (0.9
// to 1.2 × on the astronaut at four sizes and two tilts and on the statue;
// the HOG window's own size moves in pyramid steps of 1.2), and larger than
// the astronaut's hand-measured face: it is shrunk about its centre to keep
// the boxes' meaning for the portrait masks.
constexpr double kWindowShare = 0.85;
constexpr double kOverlap = 0.3;
constexpr double kCoarseEdge = 384;    // the coarse copy's long edge
constexpr double kWorkingEdge = 1200;  // the fine copy is 0.8 × this at most
constexpr double kFineShare = 0.8;
constexpr double kCoarseSmallest = 20; // coarse-copy pixels: smaller faces come from the fine pass
// Up to this many photos are searched at once (the batch measuring runs three).
constexpr int kCopies = 3;

const char* const kOutputs[] = {"StatefulPartitionedCall/functional_1/conv2d_33/BiasAdd",   // stride 16 scores
                                "StatefulPartitionedCall/functional_1/conv2d_35/BiasAdd",   // stride 16 boxes
                                "StatefulPartitionedCall/functional_1/conv2d_34/BiasAdd",   // stride 32 scores
                                "StatefulPartitionedCall/functional_1/conv2d_36/BiasAdd"};  // stride 32 boxes

// One network per pass, so neither is re-planned for the other's size.
VisionNet& coarseNet() {
    static VisionNet net("face-detect.onnx", kCopies);
    return net;
}
VisionNet& fineNet() {
    static VisionNet net("face-detect.onnx", kCopies);
    return net;
}

// Overlap is the same in either row direction.
double iou(const PixelRect& a, const PixelRect& b) {
    return intersectionOverUnion(NormRect{a.x, a.y, a.width, a.height}, NormRect{b.x, b.y, b.width, b.height});
}

int multipleOf32(double v) { return std::max(32, int(std::lround(v / 32)) * 32); }

struct Pass {
    VisionNet& net;
    cv::Size size;
    bool smallOnly = false;  // keep only stride-16 boxes smaller than `smallest` picture pixels
    double smallest = 0;
};

// The copy as the network's input: RGB planes scaled to [-1, 1].
cv::Mat blobOf(const cv::Mat& copy) {
    const int sizes[] = {1, 3, copy.rows, copy.cols};
    cv::Mat blob(4, sizes, CV_32F);
    cv::Mat channel;
    for (int c = 0; c < 3; ++c) {
        cv::Mat plane(copy.rows, copy.cols, CV_32F, blob.ptr<float>(0, c));
        if (copy.channels() == 1) {
            copy.convertTo(plane, CV_32F, 1.0 / 127.5, -1.0);
        } else {
            cv::extractChannel(copy, channel, c);
            channel.convertTo(plane, CV_32F, 1.0 / 127.5, -1.0);
        }
    }
    return blob;
}

// The picture at the given size: a light downscale interpolates, a strong one
// averages (as much faster as it is needed).
cv::Mat resized(const cv::Mat& picture, cv::Size size) {
    cv::Mat out;
    const bool strong = size.width < 0.75 * picture.cols && size.height < 0.75 * picture.rows;
    cv::resize(picture, out, size, 0, 0, strong ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

// One pass's windows in pixels of a width × height picture, from its copy at
// the pass's size; nothing when the network fails.
std::optional<std::vector<ScoredFaceWindow>> runPass(const cv::Mat& copy, int width, int height, const Pass& pass) {
    // The fine pass keeps only the stride-16 grid: the network stops there.
    const std::vector<std::string> outputs = pass.smallOnly
                                                 ? std::vector<std::string>{kOutputs[0], kOutputs[1]}
                                                 : std::vector<std::string>{kOutputs[0], kOutputs[1], kOutputs[2], kOutputs[3]};
    const auto out = pass.net.run(blobOf(copy), outputs);
    if (!out) return std::nullopt;
    const std::vector<cv::Mat>& m = *out;
    const int cols16 = pass.size.width / 16, rows16 = pass.size.height / 16;
    auto shaped = [](const cv::Mat& blob, int channels, int rows, int cols) {
        const std::vector<int> s = dnn::shapeOf(blob);
        return s == std::vector<int>{1, channels, rows, cols};
    };
    if (!shaped(m[0], 2, rows16, cols16) || !shaped(m[1], 2 * kRegressors, rows16, cols16)) return std::nullopt;
    std::vector<ScoredFaceWindow> found =
        decodeBlazeFace(m[0].ptr<float>(), m[1].ptr<float>(), cols16, rows16, 2, 16, kLeastScore);
    if (!pass.smallOnly) {
        if (!shaped(m[2], 6, rows16 / 2, cols16 / 2) || !shaped(m[3], 6 * kRegressors, rows16 / 2, cols16 / 2))
            return std::nullopt;
        const auto large = decodeBlazeFace(m[2].ptr<float>(), m[3].ptr<float>(), cols16 / 2, rows16 / 2, 6, 32,
                                           kLeastScore);
        found.insert(found.end(), large.begin(), large.end());
    }
    // Back to the picture; the copy was stretched to multiples of 32, so the
    // square window is made square again around its centre.
    const double sx = double(width) / pass.size.width, sy = double(height) / pass.size.height;
    std::vector<ScoredFaceWindow> windows;
    for (const ScoredFaceWindow& w : found) {
        const double networkSide = (w.window.width * sx + w.window.height * sy) / 2;
        if (pass.smallOnly && !(networkSide < pass.smallest)) continue;
        const double side = kWindowShare * networkSide;
        const double cx = (w.window.x + w.window.width / 2) * sx, cy = (w.window.y + w.window.height / 2) * sy;
        windows.push_back({{cx - side / 2, cy - side / 2, side, side}, w.score});
    }
    return windows;
}

}  // namespace

std::vector<ScoredFaceWindow> decodeBlazeFace(const float* scores, const float* regressors, int columns, int rows,
                                              int anchors, int stride, double minScore) {
    std::vector<ScoredFaceWindow> out;
    const std::size_t plane = std::size_t(columns) * rows;
    for (int a = 0; a < anchors; ++a)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const std::size_t at = std::size_t(y) * columns + x;
                const float logit = scores[a * plane + at];
                if (!std::isfinite(logit)) continue;
                const double score = 1.0 / (1.0 + std::exp(-std::clamp(double(logit), -100.0, 100.0)));
                if (score < minScore) continue;
                const float* r = regressors + std::size_t(a) * kRegressors * plane + at;
                const double dx = r[0], dy = r[plane], w = r[2 * plane], h = r[3 * plane];
                if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(w) || !std::isfinite(h) || w <= 0 ||
                    h <= 0)
                    continue;
                const double cx = (x + 0.5) * stride + dx, cy = (y + 0.5) * stride + dy;
                out.push_back({{cx - w / 2, cy - h / 2, w, h}, score});
            }
    return out;
}

std::vector<ScoredFaceWindow> mergeOverlappingWindows(std::vector<ScoredFaceWindow> windows, double overlap) {
    std::sort(windows.begin(), windows.end(), [](const ScoredFaceWindow& a, const ScoredFaceWindow& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.window.x != b.window.x) return a.window.x < b.window.x;
        if (a.window.y != b.window.y) return a.window.y < b.window.y;
        return a.window.width < b.window.width;
    });
    std::vector<ScoredFaceWindow> merged;
    std::vector<bool> taken(windows.size(), false);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (taken[i]) continue;
        double weight = 0, x = 0, y = 0, w = 0, h = 0;
        for (std::size_t j = i; j < windows.size(); ++j) {
            if (taken[j] || (j != i && !(iou(windows[i].window, windows[j].window) > overlap))) continue;
            taken[j] = true;
            const double s = windows[j].score;
            const PixelRect& r = windows[j].window;
            weight += s, x += s * r.x, y += s * r.y, w += s * r.width, h += s * r.height;
        }
        merged.push_back({{x / weight, y / weight, w / weight, h / weight}, windows[i].score});
    }
    return merged;
}

double learnedFaceConfidence(double score) {
    const double s = std::clamp(score, 1e-9, 1 - 1e-9);
    const double logit = std::log(s / (1 - s)) - std::log(kDecisionScore / (1 - kDecisionScore));
    return 1.0 / (1.0 + std::exp(-kConfidenceSlope * logit));
}

std::optional<std::vector<ScoredFaceWindow>> learnedFaceWindows(const cv::Mat& picture, double minConfidence) {
    if (picture.empty() || (picture.type() != CV_8UC4 && picture.type() != CV_8UC1)) return std::nullopt;
    const double W = picture.cols, H = picture.rows, longEdge = std::max(W, H);

    const double coarse = kCoarseEdge / longEdge;
    const Pass coarsePass{coarseNet(), cv::Size(multipleOf32(W * coarse), multipleOf32(H * coarse))};
    const double fine = kFineShare * std::min(1.0, kWorkingEdge / longEdge);
    // A small picture's fine copy would be no larger than the coarse one.
    const bool twoPasses = fine > coarse * 1.25;
    const Pass finePass{fineNet(), cv::Size(multipleOf32(W * fine), multipleOf32(H * fine)), true,
                        kCoarseSmallest / coarse};

    const cv::Mat fineCopy = twoPasses ? resized(picture, finePass.size) : cv::Mat();
    // Each pass has a network of its own: the fine one (the longer, its
    // network planned on its first run) runs beside the coarse one rather
    // than after it, and starts before the coarse copy is made.
    const auto fineRun = [&] { return runPass(fineCopy, picture.cols, picture.rows, finePass); };
    std::future<std::optional<std::vector<ScoredFaceWindow>>> fineRunning;
    if (twoPasses) {
        try {
            fineRunning = std::async(std::launch::async, fineRun);
        } catch (const std::system_error&) {
        }
    }
    // The coarse copy is made from the fine one when there is one (fewer
    // pixels to average).
    const cv::Mat coarseCopy = resized(twoPasses ? fineCopy : picture, coarsePass.size);
    auto all = runPass(coarseCopy, picture.cols, picture.rows, coarsePass);
    if (twoPasses) {
        const auto small = fineRunning.valid() ? fineRunning.get() : fineRun();
        if (!all || !small) return std::nullopt;
        all->insert(all->end(), small->begin(), small->end());
    }
    if (!all) return std::nullopt;
    std::vector<ScoredFaceWindow> faces;
    for (ScoredFaceWindow& w : mergeOverlappingWindows(std::move(*all), kOverlap)) {
        w.score = learnedFaceConfidence(w.score);
        if (w.score >= minConfidence) faces.push_back(w);
    }
    return faces;
}

void loadFaceSearch() {
    std::future<void> fine;
    try {
        fine = std::async(std::launch::async, [] { fineNet().load(); });
    } catch (const std::system_error&) {
        fineNet().load();
    }
    coarseNet().load();
    if (fine.valid()) fine.wait();
}

}  // namespace qf::vision
