#include "platform/vision/LearnedPose.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "platform/dnn/OnnxNet.h"
#include "platform/vision/VisionImage.h"
#include "platform/vision/VisionMats.h"
#include "platform/vision/VisionModels.h"

namespace qf::vision {

namespace {

constexpr int kSide = 192;
constexpr int kGrid = 48;
constexpr int kPlane = kGrid * kGrid;
constexpr double kJointScore = 0.3;  // a joint below this is missing
constexpr int kLeastJoints = 5;      // fewer found joints: nobody there

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

VisionNet& poseNet() {
    static VisionNet net("body-pose.onnx");
    return net;
}

const char* const kOutputs[] = {"StatefulPartitionedCall/Sigmoid", "StatefulPartitionedCall/Sigmoid_1",
                                "StatefulPartitionedCall/kpt_regress_0/conv2d_6/BiasAdd",
                                "StatefulPartitionedCall/kpt_offset_0/conv2d_7/BiasAdd"};

bool hasShape(const cv::Mat& m, int channels) {
    const std::vector<int> s = dnn::shapeOf(m);
    return s.size() == 4 && s[0] == 1 && s[1] == channels && s[2] == kGrid && s[3] == kGrid;
}

}  // namespace

std::array<MoveNetKeypoint, 17> decodeMoveNet(const float* heat, const float* centre, const float* regress,
                                              const float* offsets) {
    // The person nearest the middle: the centre heatmap over 1 / (distance to
    // the middle cell + 1.8).
    int best = 0;
    float bestValue = -1;
    for (int i = 0; i < kPlane; ++i) {
        const int y = i / kGrid, x = i % kGrid;
        const float v = finite(centre[i]) / float(std::hypot(y - kGrid / 2, x - kGrid / 2) + 1.8);
        if (v > bestValue) bestValue = v, best = i;
    }
    const int cy = best / kGrid, cx = best % kGrid;
    std::array<MoveNetKeypoint, 17> out{};
    for (int k = 0; k < 17; ++k) {
        const float ry = cy + finite(regress[(2 * k) * kPlane + best]);
        const float rx = cx + finite(regress[(2 * k + 1) * kPlane + best]);
        int peak = 0;
        float peakValue = -1;
        for (int i = 0; i < kPlane; ++i) {
            const int y = i / kGrid, x = i % kGrid;
            const float v = finite(heat[k * kPlane + i]) / (std::hypot(float(y) - ry, float(x) - rx) + 1.8f);
            if (v > peakValue) peakValue = v, peak = i;
        }
        const int ky = peak / kGrid, kx = peak % kGrid;
        out[std::size_t(k)] = {(kx + finite(offsets[(2 * k + 1) * kPlane + peak])) / kGrid,
                               (ky + finite(offsets[(2 * k) * kPlane + peak])) / kGrid,
                               finite(heat[k * kPlane + peak])};
    }
    return out;
}

std::optional<BodyPose> learnedBodyPose(const imaging::Bitmap& bitmap) {
    Rgba8View view(bitmap);
    if (view.empty()) return std::nullopt;
    const int W = view.width(), H = view.height();
    // Letterboxed from the top-left corner, so the joints map back by one scale.
    const double scale = double(kSide) / std::max(W, H);
    const cv::Size fitted(std::max(1, int(std::lround(W * scale))), std::max(1, int(std::lround(H * scale))));
    cv::Mat rgba = matOf(view), small, rgb;
    cv::resize(rgba, small, fitted, 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, rgb, cv::COLOR_RGBA2RGB);  // the network's order is RGB
    cv::Mat square(kSide, kSide, CV_8UC3, cv::Scalar(0, 0, 0));
    rgb.copyTo(square(cv::Rect(0, 0, fitted.width, fitted.height)));
    const cv::Mat blob = cv::dnn::blobFromImage(square, 1.0 / 127.5, cv::Size(), cv::Scalar(), false, false);

    const auto out = poseNet().run(blob, {kOutputs[0], kOutputs[1], kOutputs[2], kOutputs[3]});
    if (!out) return std::nullopt;
    const std::vector<cv::Mat>& m = *out;
    if (!hasShape(m[0], 17) || !hasShape(m[1], 1) || !hasShape(m[2], 34) || !hasShape(m[3], 34)) return std::nullopt;
    const auto points = decodeMoveNet(m[0].ptr<float>(), m[1].ptr<float>(), m[2].ptr<float>(), m[3].ptr<float>());

    int found = 0;
    const double sx = double(kSide) / (W * scale), sy = double(kSide) / (H * scale);
    auto joint = [&](int k) -> std::optional<NormPoint> {
        const MoveNetKeypoint& p = points[std::size_t(k)];
        if (p.score < kJointScore) return std::nullopt;
        const double x = p.x * sx, y = p.y * sy;
        if (x < 0 || x > 1 || y < 0 || y > 1) return std::nullopt;
        return NormPoint{x, 1 - y};
    };
    for (int k = 0; k < 17; ++k) found += joint(k).has_value();
    if (found < kLeastJoints) return std::nullopt;

    // The network names the person's own sides; here left is the picture's
    // left, which is the person's right when they face the camera.
    BodyPose pose;
    pose.leftShoulder = joint(6), pose.rightShoulder = joint(5);
    pose.leftElbow = joint(8), pose.rightElbow = joint(7);
    pose.leftWrist = joint(10), pose.rightWrist = joint(9);
    pose.leftHip = joint(12), pose.rightHip = joint(11);
    pose.leftKnee = joint(14), pose.rightKnee = joint(13);
    pose.leftAnkle = joint(16), pose.rightAnkle = joint(15);
    auto middle = [](const std::optional<NormPoint>& a, const std::optional<NormPoint>& b) -> std::optional<NormPoint> {
        if (!a || !b) return std::nullopt;
        return NormPoint{(a->x + b->x) / 2, (a->y + b->y) / 2};
    };
    pose.neck = middle(pose.leftShoulder, pose.rightShoulder);
    pose.root = middle(pose.leftHip, pose.rightHip);
    return pose;
}

void loadBodyPose() { poseNet().load(); }

}  // namespace qf::vision
