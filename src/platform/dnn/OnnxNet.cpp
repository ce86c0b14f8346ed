/*
 * Loads ONNX networks for OpenCV's own CPU backend and runs them, turning exceptions and unusable
 * results into nullopt.
 */
#include "platform/dnn/OnnxNet.h"

#include <opencv2/core/utils/logger.hpp>

#include <mutex>

namespace qf::dnn {

std::optional<cv::dnn::Net> readOnnx(const std::filesystem::path& path) {
    // A graph OpenCV cannot read is an answer of nothing here, not a message
    // on the terminal: its own error log stays quiet.
    static std::once_flag quiet;
    // The log level belongs to the whole process, so other OpenCV code falls silent too from the
    // first load on.
    std::call_once(quiet, [] { cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT); });
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(path.string());
        if (net.empty()) return std::nullopt;
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return net;
    } catch (const cv::Exception&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<cv::Mat>> run(cv::dnn::Net& net, const std::vector<std::pair<std::string, cv::Mat>>& inputs,
                                        const std::vector<std::string>& outputs) {
    try {
        for (const auto& [name, blob] : inputs) net.setInput(blob, name);
        std::vector<cv::Mat> out;
        std::vector<cv::String> names(outputs.begin(), outputs.end());
        net.forward(out, names);
        if (out.size() != outputs.size()) return std::nullopt;
        for (cv::Mat& m : out) {
            // finiteAt() reads the data as 32-bit floats, so one output of another type fails the
            // whole run.
            if (m.empty() || m.depth() != CV_32F) return std::nullopt;
            // The output may share memory with the net, which a later run can overwrite. A clone
            // is also continuous, as the flat index in finiteAt() requires.
            m = m.clone();
        }
        return out;
    } catch (const cv::Exception&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<int> shapeOf(const cv::Mat& blob) {
    std::vector<int> dims;
    // A 1x3x224x224 blob gives {1, 3, 224, 224}; rows and cols are -1 beyond two dimensions.
    for (int i = 0; i < blob.dims; ++i) dims.push_back(blob.size[i]);
    return dims;
}

}  // namespace qf::dnn
