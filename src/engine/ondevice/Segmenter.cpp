/*
 * Turns a picture and a point or box prompt into a grey mask with three ONNX networks.
 * Segmenter::session() loads the networks, normalises the picture and runs the encoder once; the
 * OnnxSession it returns keeps those features, so each outline() runs just the prompt network and
 * the decoder. Sessions take the Segmenter's own mutex by reference, which serialises all network
 * runs but also means a session must not outlive its Segmenter. They share ownership of the
 * networks, so a reload leaves existing sessions working.
 */
#include "engine/ondevice/Segmenter.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "engine/ai/ModelCatalog.h"
#include "engine/ai/ModelStore.h"
#include "engine/ondevice/ModelFiles.h"
#include "imaging/Context.h"
#include "platform/dnn/OnnxNet.h"

namespace qf {

namespace {

constexpr int kSide = 1024;  // the encoder's square input
constexpr int kMask = 256;   // the decoder's mask side

}  // namespace

// Kept together behind one shared pointer, so the three are replaced as a set and features never
// meet a decoder from another load.
struct Segmenter::Nets {
    cv::dnn::Net encoder;
    cv::dnn::Net prompt;
    cv::dnn::Net decoder;
};

namespace segmenter {

// Prompts are normalised with the origin at the bottom left, while the network counts rows from
// the top. A box at x 0.25, y 0.5, width 0.5, height 0.25 gives the top left corner (256, 256),
// label 2, and the bottom right corner (768, 512), label 3.
PromptPoints promptPoints(const Segmenter::Prompt& prompt) {
    PromptPoints p{};
    if (const auto* r = std::get_if<vision::NormRect>(&prompt)) {
        p.xy[0][0] = float(r->x * kSide);
        p.xy[0][1] = float((1 - (r->y + r->height)) * kSide);
        p.xy[1][0] = float((r->x + r->width) * kSide);
        p.xy[1][1] = float((1 - r->y) * kSide);
        p.labels[0] = 2;
        p.labels[1] = 3;
    } else {
        // A point at (0.5, 0.25) becomes (512, 768). The second point keeps the zeros from p{} and
        // fills the network's fixed shape of two points.
        const auto& q = std::get<vision::NormPoint>(prompt);
        p.xy[0][0] = float(q.x * kSide);
        p.xy[0][1] = float((1 - q.y) * kSide);
        p.labels[0] = 1;
        p.labels[1] = -1;  // the padding point
    }
    return p;
}

// Index of the highest score. The comparisons are strict, so a tie goes to the lower index: 0.7,
// 0.9, 0.9 gives 1.
int bestMask(float s0, float s1, float s2) {
    int index = s0 < s1 ? 1 : 0;
    const float chosen = index == 1 ? s1 : s0;
    if (chosen < s2) index = 2;
    return index;
}

// A logistic curve of slope 2, cut down to a whole byte: logit 0 gives 127 and logit 1 gives 224.
// Anything not finite, positive infinity included, counts as unmarked.
std::uint8_t maskByte(float logit) {
    if (!std::isfinite(logit)) return 0;
    const double v = 255.0 / (1.0 + std::exp(-2.0 * double(logit)));
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

}  // namespace segmenter

namespace {

class OnnxSession final : public Segmenter::Session {
public:
    OnnxSession(std::mutex& lock, std::shared_ptr<Segmenter::Nets> nets, std::vector<cv::Mat> features, int width,
                int height)
        : lock_(lock), nets_(std::move(nets)), features_(std::move(features)), width_(width), height_(height) {}

    imaging::Image outline(const Segmenter::Prompt& prompt) override {
        // The same mutex that session() holds, because a cv::dnn::Net cannot run on two threads at
        // once.
        const std::lock_guard<std::mutex> hold(lock_);
        const segmenter::PromptPoints p = segmenter::promptPoints(prompt);
        const int pointsShape[] = {1, 2, 2};
        const int labelsShape[] = {1, 2};
        // These Mats are views on p and not copies, so p has to live until the run is over. The
        // const_cast is there because the Mat constructor takes a mutable pointer.
        cv::Mat points(3, pointsShape, CV_32F, const_cast<float*>(&p.xy[0][0]));
        cv::Mat labels(2, labelsShape, CV_32F, const_cast<float*>(&p.labels[0]));
        const auto embeddings = dnn::run(nets_->prompt, {{"points", points}, {"labels", labels}},
                                         {"sparse_embeddings", "dense_embeddings"});
        if (!embeddings) return {};
        // features_ is read by position, in the order of the output names that session() asks the
        // encoder for. Reordering one list means reordering the other.
        const auto decoded = dnn::run(nets_->decoder,
                                      {{"image_embedding", features_[0]},
                                       {"sparse_embedding", (*embeddings)[0]},
                                       {"dense_embedding", (*embeddings)[1]},
                                       {"feats_s0", features_[1]},
                                       {"feats_s1", features_[2]}},
                                      {"low_res_masks", "scores"});
        if (!decoded) return {};
        const cv::Mat& masks = (*decoded)[0];
        const cv::Mat& scores = (*decoded)[1];
        // The shapes are checked before anything is read through them.
        const std::vector<int> m = dnn::shapeOf(masks);
        if (m.size() != 4 || m[0] < 1 || m[1] < 3 || m[2] != kMask || m[3] != kMask || scores.total() < 3)
            return {};
        // The index is 0, 1 or 2, which is why three planes and three scores were required above.
        const int index = segmenter::bestMask(dnn::finiteAt(scores, 0), dnn::finiteAt(scores, 1),
                                              dnn::finiteAt(scores, 2));
        imaging::Bitmap grey(kMask, kMask, imaging::PixelFormat::Gray8, imaging::Encoding::raw);
        const std::size_t plane = std::size_t(kMask) * kMask;
        for (int y = 0; y < kMask; ++y) {
            std::uint8_t* row = grey.row<std::uint8_t>(y);
            // The planes lie one after another: index 2, y 1, x 3 reads element 2 · 65536 + 256 +
            // 3 = 131331.
            for (int x = 0; x < kMask; ++x)
                row[x] = segmenter::maskByte(dnn::finiteAt(masks, std::size_t(index) * plane + std::size_t(y) * kMask + std::size_t(x)));
        }
        // The encoder saw the picture stretched to a square, so each axis is scaled back by its
        // own factor: 4 and 3 for a 1024 × 768 picture.
        return imaging::Image::fromBitmap(std::move(grey))
            .transformed(imaging::AffineTransform::scale(double(width_) / kMask, double(height_) / kMask))
            .cropped({0, 0, double(width_), double(height_)});
    }

private:
    std::mutex& lock_;
    std::shared_ptr<Segmenter::Nets> nets_;
    std::vector<cv::Mat> features_;  // image_embedding, feats_s0, feats_s1
    int width_;
    int height_;
};

// The picture stretched to the encoder's square, RGB, ImageNet-normalised.
std::optional<imaging::Bitmap> stretched(const imaging::Bitmap& bitmap) {
    // The size test keeps OpenCV from reading past the end of a buffer shorter than its stated
    // height.
    if (bitmap.format == imaging::PixelFormat::RGBA8 && bitmap.encoding == imaging::Encoding::sRGB &&
        bitmap.bytes.size() >= bitmap.rowBytes() * std::size_t(bitmap.height)) {
        // The usual 8-bit picture: scaled as it is, without the image graph's
        // round trip through linear light.
        imaging::Bitmap out(kSide, kSide, imaging::PixelFormat::RGBA8);
        const cv::Mat in(bitmap.height, bitmap.width, CV_8UC4, const_cast<std::uint8_t*>(bitmap.bytes.data()));
        // A view on out's bytes that already has the target size and type, so resize writes
        // straight into them and does not allocate its own.
        cv::Mat to(kSide, kSide, CV_8UC4, out.bytes.data());
        cv::resize(in, to, to.size(), 0, 0, cv::INTER_AREA);
        return out;
    }
    // Other formats and encodings go through the image graph, which converts them to RGBA8.
    const imaging::Image picture = imaging::Image::fromBitmap(bitmap);
    if (!picture) return std::nullopt;
    const imaging::Image square =
        picture.transformed(imaging::AffineTransform::scale(double(kSide) / bitmap.width, double(kSide) / bitmap.height))
            .cropped({0, 0, double(kSide), double(kSide)});
    const imaging::Context context;
    return context.render(square, {0, 0, double(kSide), double(kSide)}, imaging::PixelFormat::RGBA8);
}

// Rearranges interleaved RGBA into three float planes, red first, and drops alpha. A red byte of
// 255 becomes (1 - 0.485) / 0.229, about 2.25, and 0 becomes about -2.12.
std::optional<cv::Mat> encoderInput(const imaging::Bitmap& bitmap) {
    const auto rgba = stretched(bitmap);
    if (!rgba) return std::nullopt;
    static const float mean[3] = {0.485f, 0.456f, 0.406f};
    static const float deviation[3] = {0.229f, 0.224f, 0.225f};
    const int shape[] = {1, 3, kSide, kSide};
    cv::Mat blob(4, shape, CV_32F);
    float* out = reinterpret_cast<float*>(blob.data);
    const std::size_t plane = std::size_t(kSide) * kSide;
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* row = rgba->row<std::uint8_t>(y);
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c)
                out[std::size_t(c) * plane + std::size_t(y) * kSide + std::size_t(x)] =
                    (float(row[x * 4 + c]) / 255.0f - mean[c]) / deviation[c];
    }
    return blob;
}

}  // namespace

std::vector<ModelFile> Segmenter::files() { return ModelCatalog::group("segmenter"); }

std::int64_t Segmenter::totalSize() { return ondevice::totalSize(files()); }

// The count matters because loaded() indexes the list from 0 to 2, in the order encoder, prompt,
// decoder.
bool Segmenter::isInstalled() {
    const std::vector<ModelFile> list = files();
    return list.size() == 3 && ondevice::allInstalled(list);
}

Segmenter& Segmenter::shared() {
    static Segmenter instance;
    return instance;
}

// Call with lock_ held, since it reads and replaces nets_ and loadedFiles_ without locking.
std::shared_ptr<Segmenter::Nets> Segmenter::loaded() {
    if (!isInstalled()) return nullptr;
    const std::vector<ModelFile> list = files();
    // Taken before the files are verified and read, so a file swapped during the load has another
    // identity next time and is loaded again.
    const std::string id = ondevice::identity(list);
    // A network stays loaded while its files are the ones it was read from.
    if (nets_ && id == loadedFiles_) return nets_;
    // Dropped before the new ones are read, so both sets are not in memory together unless a
    // session still holds the old one.
    nets_.reset();
    // A load that fails is not remembered: each later session tries again.
    if (!ondevice::allVerified(list)) return nullptr;
    auto encoder = dnn::readOnnx(ModelStore::pathOf(list[0]));
    // Each file is read only if the one before it succeeded, so the test on the decoder covers all
    // three.
    auto prompt = encoder ? dnn::readOnnx(ModelStore::pathOf(list[1])) : std::nullopt;
    auto decoder = prompt ? dnn::readOnnx(ModelStore::pathOf(list[2])) : std::nullopt;
    if (!decoder) return nullptr;
    loadedFiles_ = id;
    nets_ = std::make_shared<Nets>(Nets{*encoder, *prompt, *decoder});
    return nets_;
}

void Segmenter::compileDownloaded() {
    const std::vector<ModelFile> list = files();
    // Runs first because it throws the precise reason, a missing digest or a corrupt file, where
    // loaded() could only return null.
    ondevice::requireVerified(list);
    Segmenter& s = shared();
    const std::lock_guard<std::mutex> hold(s.lock_);
    if (!s.loaded())
        throw ModelError::download(fill(qfTr("mô hình %@ không chạy được trên máy này"), {list.front().name}));
}

// Null when the bitmap is empty, the networks cannot load or the encoder fails. The lock is held
// throughout, so outlines of other sessions wait while a picture is encoded. The new session gets
// the features and the picture's size but not the bitmap, which the caller may then release.
std::unique_ptr<Segmenter::Session> Segmenter::session(const imaging::Bitmap& bitmap) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (bitmap.empty()) return nullptr;
    const std::shared_ptr<Nets> nets = loaded();
    if (!nets) return nullptr;
    const auto input = encoderInput(bitmap);
    if (!input) return nullptr;
    auto features = dnn::run(nets->encoder, {{"image", *input}}, {"image_embedding", "feats_s0", "feats_s1"});
    if (!features) return nullptr;
    return std::make_unique<OnnxSession>(lock_, nets, std::move(*features), bitmap.width, bitmap.height);
}

}  // namespace qf
