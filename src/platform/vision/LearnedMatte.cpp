/*
 * Produces a soft person mask by stretching the picture to the network's fixed square, running it,
 * and stretching the probabilities back to the requested size. Since both steps ignore the aspect
 * ratio, the result lines up with the picture when the requested size has the same proportions.
 * Loading ahead and running use the same lazily created network.
 */
#include "platform/vision/LearnedMatte.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "platform/dnn/OnnxNet.h"
#include "platform/vision/VisionModels.h"

namespace qf::vision {

namespace {

constexpr int kSide = 256;

VisionNet& matteNet() {
    static VisionNet net("person-matte.onnx");
    return net;
}

}  // namespace

std::optional<cv::Mat> learnedPersonMatte(const cv::Mat& rgb8, cv::Size size) {
    if (rgb8.empty() || rgb8.type() != CV_8UC3 || size.width <= 0 || size.height <= 0) return std::nullopt;
    // The picture is already RGB, the order the network was trained on.
    const cv::Mat blob = cv::dnn::blobFromImage(rgb8, 1.0 / 255.0, cv::Size(kSide, kSide), cv::Scalar(), false, false);
    const auto out = matteNet().run(blob, {"activation_10"});
    if (!out) return std::nullopt;
    const cv::Mat& m = out->front();
    const std::vector<int> shape = dnn::shapeOf(m);
    // The loop below reads 256 × 256 values by flat index, so another output shape is refused
    // first.
    if (shape.size() != 4 || shape[0] != 1 || shape[1] != 1 || shape[2] != kSide || shape[3] != kSide) return std::nullopt;
    cv::Mat probability(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y) {
        float* row = probability.ptr<float>(y);
        for (int x = 0; x < kSide; ++x) row[x] = std::clamp(dnn::finiteAt(m, std::size_t(y) * kSide + std::size_t(x)), 0.0f, 1.0f);
    }
    cv::Mat resized;
    // Clamping came before this step, and bilinear weights only average neighbours, so the
    // enlarged matte also stays within 0..1.
    cv::resize(probability, resized, size, 0, 0, cv::INTER_LINEAR);
    return resized;
}

void loadPersonMatte() { matteNet().load(); }

}  // namespace qf::vision
