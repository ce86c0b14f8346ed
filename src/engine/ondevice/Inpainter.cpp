#include "engine/ondevice/Inpainter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/Localization.h"
#include "core/Sha256.h"
#include "engine/ai/ModelCatalog.h"
#include "engine/ai/ModelStore.h"
#include "engine/ondevice/ModelFiles.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "platform/dnn/OnnxNet.h"

namespace qf {

using imaging::AffineTransform;
using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;

namespace {

constexpr int kSide = 800;  // the network's square

// The network's input planes from an RGBA8 sRGB square and a Gray8 mask.
void toBlobs(const Bitmap& rgba, const Bitmap& grey, cv::Mat& image, cv::Mat& mask) {
    const int imageShape[] = {1, 3, kSide, kSide};
    const int maskShape[] = {1, 1, kSide, kSide};
    image.create(4, imageShape, CV_32F);
    mask.create(4, maskShape, CV_32F);
    float* in = reinterpret_cast<float*>(image.data);
    float* m = reinterpret_cast<float*>(mask.data);
    const std::size_t plane = std::size_t(kSide) * kSide;
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* row = rgba.row<std::uint8_t>(y);
        const std::uint8_t* g = grey.row<std::uint8_t>(y);
        for (int x = 0; x < kSide; ++x) {
            const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
            for (int c = 0; c < 3; ++c) in[std::size_t(c) * plane + i] = float(row[x * 4 + c]) / 255.0f;
            m[i] = g[x] >= 128 ? 1.0f : 0.0f;
        }
    }
}

// The network's output as an opaque RGBA8 sRGB square; nothing for another shape.
std::optional<Bitmap> fromBlob(const cv::Mat& output) {
    const std::vector<int> shape = dnn::shapeOf(output);
    if (shape.size() != 4 || shape[0] != 1 || shape[1] != 3 || shape[2] != kSide || shape[3] != kSide)
        return std::nullopt;
    Bitmap out(kSide, kSide, imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB);
    const std::size_t plane = std::size_t(kSide) * kSide;
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = out.row<std::uint8_t>(y);
        for (int x = 0; x < kSide; ++x) {
            const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = std::uint8_t(std::lround(std::clamp(dnn::finiteAt(output, std::size_t(c) * plane + i), 0.0f, 1.0f) * 255.0f));
            row[x * 4 + 3] = 255;
        }
    }
    return out;
}

std::string rectText(const Rect& r) {
    return std::to_string((long long)r.x) + "," + std::to_string((long long)r.y) + "," +
           std::to_string((long long)r.width) + "," + std::to_string((long long)r.height);
}

}  // namespace

struct Inpainter::Network {
    cv::dnn::Net net;
};

std::vector<ModelFile> Inpainter::files() { return ModelCatalog::group("inpainter"); }

std::int64_t Inpainter::totalSize() { return ondevice::totalSize(files()); }

bool Inpainter::isInstalled() { return ondevice::allInstalled(files()); }

Inpainter& Inpainter::shared() {
    static Inpainter instance;
    return instance;
}

std::shared_ptr<Inpainter::Network> Inpainter::loaded() {
    if (!isInstalled()) return nullptr;
    const std::vector<ModelFile> list = files();
    const std::string id = ondevice::identity(list);
    // A network stays loaded while its files are the ones it was read from.
    if (net_ && id == loadedFiles_) return net_;
    net_.reset();
    if (id == failedFiles_) return nullptr;  // the same file failed before
    failedFiles_ = id;
    if (!ondevice::allVerified(list)) return nullptr;
    auto net = dnn::readOnnx(ModelStore::pathOf(list.front()));
    if (!net) return nullptr;
    failedFiles_.clear();
    loadedFiles_ = id;
    results_.clear();  // fills of another network
    net_ = std::make_shared<Network>(Network{*net});
    return net_;
}

void Inpainter::compileDownloaded() {
    const std::vector<ModelFile> list = files();
    ondevice::requireVerified(list);
    Inpainter& s = shared();
    const std::lock_guard<std::mutex> hold(s.lock_);
    s.letGo_ = false;  // a network the earlier file left behind is replaced below
    s.failedFiles_.clear();
    s.results_.clear();
    if (!s.loaded())
        throw ModelError::download(qf::fill(qfTr("mô hình %@ không chạy được trên máy này"), {list.front().name}));
}

void Inpainter::remove() {
    std::error_code ec;
    for (const ModelFile& f : files()) std::filesystem::remove(ModelStore::pathOf(f), ec);
    // A fill holds the network for seconds and the caller is the window:
    // never wait for it. Without the file nothing fills from now on; the
    // network goes at once when no fill runs, else as the running one ends.
    Inpainter& s = shared();
    s.results_.clear();
    std::unique_lock<std::mutex> hold(s.lock_, std::try_to_lock);
    if (!hold) {
        s.letGo_ = true;
        return;
    }
    s.net_.reset();
    s.failedFiles_.clear();
}

void Inpainter::clearCache() {
    // The cache has its own lock: a fill running on a render thread never
    // holds up the caller (the main thread opening a photo). A fill that
    // ends after this may keep its result, which is keyed by its own pixels.
    results_.clear();
}

void Inpainter::unload() {
    const std::lock_guard<std::mutex> hold(lock_);
    net_.reset();
    failedFiles_.clear();
    results_.clear();
}

std::optional<Rect> Inpainter::maskBounds(const Image& mask, const Rect& r) {
    if (!mask || r.isEmpty() || r.isInfinite() || r.width < 1) return std::nullopt;
    const int rows = std::max(1, int(256.0 * r.height / r.width));
    const Image small = mask.translated(-r.minX(), -r.minY())
                            .transformed(AffineTransform::scale(256.0 / r.width, double(rows) / r.height));
    const imaging::Context context;
    const auto grey = context.render(small, {0, 0, 256, double(rows)}, imaging::PixelFormat::Gray8,
                                     imaging::Encoding::raw);
    if (!grey) return std::nullopt;
    int x0 = 256, x1 = -1, y0 = rows, y1 = -1;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = grey->row<std::uint8_t>(y);
        for (int x = 0; x < 256; ++x) {
            if (row[x] < 61) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return std::nullopt;
    const double w = r.width / 256.0;
    const double h = r.height / rows;
    return Rect{r.minX() + w * x0, r.minY() + h * (rows - 1 - y1), w * (x1 - x0 + 1), h * (y1 - y0 + 1)};
}

Rect Inpainter::square(const Rect& b, const Rect& e) {
    if (e.isEmpty() || e.isInfinite()) return {};
    const double shorter = std::min(e.width, e.height);
    double side = std::max(2.5 * std::max(b.width, b.height), 0.25 * shorter);
    side = std::min(side, shorter);
    if (!(side >= 1)) return {};
    const double cx = b.x + b.width / 2;
    const double cy = b.y + b.height / 2;
    Rect c = Rect{cx - side / 2, cy - side / 2, side, side}.integral();
    // Rounding outward may add a pixel: never past the photo's shorter side.
    c.width = c.height = std::min(std::min(c.width, c.height), std::floor(shorter));
    c.x = std::min(std::max(c.x, e.minX()), e.maxX() - c.width);
    c.y = std::min(std::max(c.y, e.minY()), e.maxY() - c.height);
    return c;
}

Image Inpainter::fill(const Image& image, const Image& mask, const std::string& key) {
    const std::lock_guard<std::mutex> hold(lock_);
    Image out = fillLocked(image, mask, key);
    // The model was deleted while this fill ran.
    if (letGo_.exchange(false)) {
        net_.reset();
        failedFiles_.clear();
        results_.clear();
    }
    return out;
}

Image Inpainter::fillLocked(const Image& image, const Image& mask, const std::string& /*key*/) {
    if (!image || !mask) return {};
    const std::shared_ptr<Network> network = loaded();
    if (!network) return {};
    const Rect e = image.extent().integral();
    if (e.isEmpty() || e.isInfinite() || e.width < 1 || e.height < 1) return {};
    const std::optional<Rect> b = maskBounds(mask, e);
    if (!b) return image;  // nothing marked: the photo unchanged, nothing kept
    const Rect c = square(*b, e);
    if (c.isEmpty() || c.width < 1) return {};
    const double s = kSide / c.width;
    const Rect model{0, 0, double(kSide), double(kSide)};
    const AffineTransform toModel = AffineTransform::translation(-c.minX(), -c.minY()).scaledBy(s, s);

    const Image grown = imaging::filters::morphologyMaximum(mask, std::max(3.0 / s, 2.0)).cropped(e);
    const imaging::Context context;
    const auto square = context.render(image.clampedToExtent().transformed(toModel).cropped(model), model,
                                       imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB);
    const auto marks = context.render(
        imaging::filters::colorThreshold(grown.transformed(toModel).cropped(model), 0.3), model,
        imaging::PixelFormat::Gray8, imaging::Encoding::raw);
    if (!square || !marks) return {};

    // The key is what the network sees, so equal keys mean equal outputs.
    Sha256Stream digest;
    digest.update(std::string_view(reinterpret_cast<const char*>(square->bytes.data()), square->bytes.size()));
    digest.update(std::string_view(reinterpret_cast<const char*>(marks->bytes.data()), marks->bytes.size()));
    digest.update(rectText(c));
    const std::string key = digest.hex();
    const std::size_t hash = std::hash<std::string>{}(key);

    std::shared_ptr<const Bitmap> patch;
    if (auto hit = results_.find(key, hash)) {
        patch = *hit;
    } else {
        cv::Mat in, m;
        toBlobs(*square, *marks, in, m);
        const auto out = dnn::run(network->net, {{"image", in}, {"mask", m}}, {"output"});
        if (!out) return {};
        auto made = fromBlob(out->front());
        if (!made) return {};
        patch = std::make_shared<const Bitmap>(std::move(*made));
        results_.insert(key, hash, patch, patch->bytes.size());
    }

    const Image p = Image::fromBitmap(patch)
                        .transformed(AffineTransform::scale(1 / s, 1 / s).translatedBy(c.minX(), c.minY()))
                        .cropped(c);
    const Image soft = imaging::filters::gaussianBlur(grown, std::max(2.0 / s, 1.5)).cropped(e);
    return p.blended(image, soft).cropped(image.extent());
}

}  // namespace qf
