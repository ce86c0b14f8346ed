#pragma once
// The learned vision models: small networks converted to ONNX at build time
// (scripts/models/build-models.sh) and run through OpenCV's dnn module. They
// answer first where they are present; every caller keeps its classical
// stand-in for when a file is absent or fails.
//
// One lookup finds the folder: $QUILLFRAME_VISION_MODELS when set, else
// "models" beside the executable or one folder up from it, else the build
// tree's "models" folder.
#include <opencv2/core.hpp>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qf::vision {

// The model file's path, or empty when it is not installed.
std::filesystem::path visionModelFile(const std::string& name);

// One network, loaded once per process on its first use (off the main
// thread, by whichever caller comes first), lazily and thread-safely. A
// failed load is remembered: no retry on every photo. Runs are serialised,
// unless `copies` allows several loaded copies of the network to run at once.
// Each copy keeps the input shape it last ran, and a run takes an idle copy of
// its own shape first: OpenCV re-plans a network's buffers whenever its input
// shape changes, which costs more than a small run.
class VisionNet {
public:
    explicit VisionNet(std::string file, int copies = 1);
    ~VisionNet();
    VisionNet(const VisionNet&) = delete;
    VisionNet& operator=(const VisionNet&) = delete;

    // The named outputs for the input blob (fed as "input"); nullopt when the
    // model is absent or fails.
    std::optional<std::vector<cv::Mat>> run(const cv::Mat& input, const std::vector<std::string>& outputs);

    // Reads the first copy now, for a caller that knows a run will follow
    // (the file's read and parse then run beside the work that makes the
    // run's input); nothing when a copy is there or the read failed before.
    void load();

private:
    struct Loaded;
    std::string file_;
    std::size_t copies_;
    std::mutex lock_;
    std::condition_variable idle_;
    bool tried_ = false;
    std::vector<std::unique_ptr<Loaded>> nets_;
};

}  // namespace qf::vision
