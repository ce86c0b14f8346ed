#pragma once
// The learned person matte: MediaPipe's selfie segmentation network
// ("person-matte.onnx": 256 × 256 RGB in 0..1, the picture stretched to the
// square; out a 256 × 256 person probability), resized to the size asked.
#include <opencv2/core.hpp>

#include <optional>

namespace qf::vision {

// The person probability (CV_32F, 0..1) of an 8-bit RGB picture at `size`;
// nothing when the model is absent or fails.
std::optional<cv::Mat> learnedPersonMatte(const cv::Mat& rgb8, cv::Size size);

// Reads the network now, ahead of a matte that will be asked for.
void loadPersonMatte();

}  // namespace qf::vision
