/*
 * Finds model files on disk and runs a network from several threads through a small pool of loaded
 * copies. run picks an idle copy under the lock, marks it busy, releases the lock for the
 * inference and then hands the copy back and wakes one waiter. Copies are read on demand up to
 * copies_, or the first one ahead of time by load; tried_ makes sure a failed first read is not
 * repeated.
 */
#include "platform/vision/VisionModels.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/dnn/OnnxNet.h"

namespace qf::vision {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> folders() {
    // A non-empty variable replaces the other folders instead of being searched before them.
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
    std::vector<int> shape;  // of the input it last ran
    bool busy = false;
};

VisionNet::VisionNet(std::string file, int copies) : file_(std::move(file)), copies_(std::size_t(std::max(1, copies))) {}

// Defined after Loaded, because destroying the pooled copies needs the complete type.
VisionNet::~VisionNet() = default;

std::optional<std::vector<cv::Mat>> VisionNet::run(const cv::Mat& input, const std::vector<std::string>& outputs) {
    const std::vector<int> shape = dnn::shapeOf(input);
    std::unique_lock<std::mutex> hold(lock_);
    Loaded* use = nullptr;
    // After each wait the whole choice is made again, as another thread may have taken the freed
    // copy.
    while (!use) {
        // A copy read ahead and never run is as good as one read now.
        for (const auto& n : nets_)
            if (!n->busy && (n->shape == shape || n->shape.empty())) use = n.get();
        if (use) break;
        if (nets_.size() < copies_ && (!tried_ || !nets_.empty())) {
            tried_ = true;
            const fs::path path = visionModelFile(file_);
            std::optional<cv::dnn::Net> net;
            if (!path.empty()) net = dnn::readOnnx(path);
            if (net) {
                nets_.push_back(std::make_unique<Loaded>(Loaded{*net, {}, false}));
                use = nets_.back().get();
                break;
            }
            // With one copy loaded the pool stays at one; with none the limit becomes 0 and later
            // calls return nothing.
            copies_ = nets_.size();  // no further copy: answer with the ones there are
        }
        if (nets_.empty()) return std::nullopt;
        // Falls back to an idle copy last run with another shape.
        for (const auto& n : nets_)
            if (!n->busy) use = n.get();
        if (!use) idle_.wait(hold);
    }
    // The flag, not the lock, protects the copy during inference, so other copies can run
    // meanwhile.
    use->busy = true;
    hold.unlock();
    auto out = dnn::run(use->net, {{"input", input}}, outputs);
    hold.lock();
    use->shape = shape;
    use->busy = false;
    hold.unlock();
    idle_.notify_one();
    return out;
}

void VisionNet::load() {
    const std::lock_guard hold(lock_);
    if (tried_ || !nets_.empty()) return;
    tried_ = true;
    const fs::path path = visionModelFile(file_);
    std::optional<cv::dnn::Net> net;
    if (!path.empty()) net = dnn::readOnnx(path);
    if (net)
        nets_.push_back(std::make_unique<Loaded>(Loaded{*net, {}, false}));
    else
        copies_ = 0;  // as a failed read in run: answered with nothing from then on
}

}  // namespace qf::vision
