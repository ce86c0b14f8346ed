#include "platform/vision/VisionModels.h"

#include <cstdlib>
#include <system_error>

#include "platform/dnn/OnnxNet.h"

namespace qf::vision {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> folders() {
    if (const char* env = std::getenv("QUILLFRAME_VISION_MODELS"); env && *env) return {fs::path(env)};
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        out.push_back(exe.parent_path() / "models");
        out.push_back(exe.parent_path().parent_path() / "models");
    }
#ifdef QF_VISION_MODELS_DIR
    out.push_back(fs::path(QF_VISION_MODELS_DIR));
#endif
    return out;
}

}  // namespace

fs::path visionModelFile(const std::string& name) {
    for (const fs::path& dir : folders()) {
        std::error_code ec;
        const fs::path path = dir / name;
        if (fs::is_regular_file(path, ec)) return path;
    }
    return {};
}

struct VisionNet::Loaded {
    cv::dnn::Net net;
};

std::optional<std::vector<cv::Mat>> VisionNet::run(const cv::Mat& input, const std::vector<std::string>& outputs) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!tried_) {
        tried_ = true;
        const fs::path path = visionModelFile(file_);
        if (!path.empty())
            if (auto net = dnn::readOnnx(path)) net_ = std::make_shared<Loaded>(Loaded{*net});
    }
    if (!net_) return std::nullopt;
    return dnn::run(net_->net, {{"input", input}}, outputs);
}

}  // namespace qf::vision
