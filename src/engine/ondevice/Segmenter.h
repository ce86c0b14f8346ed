#pragma once
// The on-device segmenter: a promptable segmentation model (an image encoder
// run once per picture, then a prompt encoder and a mask decoder per box or
// point) that outlines one object. The backdrop's subject finder asks it for
// trimmed people outlines.
//
// The three networks are ONNX files in the models folder (see
// ModelCatalog.json, group "segmenter"), run through OpenCV's dnn module:
//   image encoder   "image" [1, 3, 1024, 1024] RGB, ImageNet mean/std
//                   → "image_embedding", "feats_s0", "feats_s1"
//   prompt encoder  "points" [1, 2, 2] (pixels of the 1024 square, origin top
//                   left), "labels" [1, 2] → "sparse_embeddings", "dense_embeddings"
//   mask decoder    "image_embedding", "sparse_embedding", "dense_embedding",
//                   "feats_s0", "feats_s1" → "low_res_masks" [1, ≥3, 256, 256]
//                   logits, "scores" [1, ≥3]
// A point prompt is padded with the point (0, 0) labelled −1, so the prompt
// encoder always sees two points (a fixed shape OpenCV can run).
//
// When the files are missing (the state on a machine that never downloaded
// them), isInstalled() answers false, session() gives no session, and every
// caller takes its fallback (people enter the subject with their whole
// instance masks). Any failure to load or run gives no result, silently; a
// failed load is not remembered, so each later session tries again.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/ai/LocalModel.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "platform/vision/VisionGeometry.h"

namespace qf {

class Segmenter {
public:
    // A prompt: a box or a single point, normalised with the origin at the
    // bottom left (the vision convention).
    using Prompt = std::variant<vision::NormRect, vision::NormPoint>;

    // One encoded picture; outlines are asked against it.
    class Session {
    public:
        virtual ~Session() = default;
        // The object under the prompt as a grey mask (white = object) of the
        // picture's size at the origin, or a null image when the model fails.
        virtual imaging::Image outline(const Prompt& prompt) = 0;
    };

    // The model files, in the order encoder, prompt encoder, decoder.
    static std::vector<ModelFile> files();
    // The sum of their pinned sizes.
    static std::int64_t totalSize();

    // True when the three files are present with their pinned sizes. Never
    // fails; loads nothing.
    static bool isInstalled();

    // After a download: proves each file's digest and loads the networks
    // once. Throws ModelError when a file is wrong or a network cannot run.
    static void compileDownloaded();

    // The one process-wide segmenter.
    static Segmenter& shared();

    // Encodes the picture (any pixel format) and returns a session, or null
    // when the models are missing or cannot run, or the picture is empty.
    std::unique_ptr<Session> session(const imaging::Bitmap& bitmap);

    struct Nets;

private:
    Segmenter() = default;
    std::shared_ptr<Nets> loaded();  // with lock_ held

    std::mutex lock_;  // serialises every model call
    std::shared_ptr<Nets> nets_;
    std::string loadedFiles_;  // the files' identity the loaded network came from
};

namespace segmenter {

// Model-square points and labels for a prompt (1024 per side, origin at the
// top left): a box gives its corners labelled 2 and 3; a point is labelled 1
// and padded with (0, 0) labelled −1.
struct PromptPoints {
    float xy[2][2];
    float labels[2];
};
PromptPoints promptPoints(const Segmenter::Prompt& prompt);

// The index of the best mask: the highest of the first three scores, a tie
// going to the lower index.
int bestMask(float s0, float s1, float s2);

// 255 / (1 + e^(−2·logit)) clamped to 0..255 and truncated; a non-finite
// logit gives 0.
std::uint8_t maskByte(float logit);

}  // namespace segmenter

}  // namespace qf
