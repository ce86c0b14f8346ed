#pragma once
// ONNX networks run through OpenCV's dnn module. OpenCV throws cv::Exception
// on graphs it cannot read or run (even some valid ones), so every call here
// catches it and answers nothing instead. Load only files whose digest was
// checked. A Net is not safe to run from two threads at once: callers hold
// their own lock around run().
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qf::dnn {

// The network in the file; nullopt when it cannot be read.
std::optional<cv::dnn::Net> readOnnx(const std::filesystem::path& path);

// Feeds the named inputs and returns the named outputs, in the order asked
// (each a copy the caller owns); nullopt when the run fails.
std::optional<std::vector<cv::Mat>> run(cv::dnn::Net& net,
                                         const std::vector<std::pair<std::string, cv::Mat>>& inputs,
                                         const std::vector<std::string>& outputs);

// The blob's dimensions (an N-dimensional Mat's sizes).
std::vector<int> shapeOf(const cv::Mat& blob);

// The value at a flat element index of a float blob; 0 for a non-finite one.
inline float finiteAt(const cv::Mat& blob, std::size_t index) {
    const float v = reinterpret_cast<const float*>(blob.data)[index];
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace qf::dnn
