#include "engine/analysis/PhotoAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/analysis/AnalysisFaceDetector.h"
#include "engine/analysis/KelvinRule.h"
#include "engine/detect/PersonMask.h"
#include "engine/horizon/Straighten.h"
#include "engine/render/Pipeline.h"
#include "engine/render/WhiteBalance.h"
#include "engine/source/ImageAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "engine/source/PixelBuffer.h"
#include "imaging/Filters.h"
#include "imaging/codec/ImageEncoder.h"

namespace qf {

double PhotoAnalysis::neutralWarmth(bool isRAW, double asShotTemperature) const {
    if (lookWarmth) return *lookWarmth;
    if (isRAW) return KelvinRule::mired(asShotTemperature) - KelvinRule::mired(neutralTemperature);
    return neutralTemperature;
}

double PhotoAnalysis::neutralTintShift(bool isRAW, double asShotTint) const {
    if (lookTint) return *lookTint;
    if (isRAW) return neutralTint - asShotTint;
    return neutralTint;
}

PhotoAnalyzer::PhotoAnalyzer(imaging::Context context, std::shared_ptr<Pipeline> pipeline)
    : context_(std::move(context)), pipeline_(std::move(pipeline)) {}

int PhotoAnalyzer::measures() const {
    std::lock_guard lock(lock_);
    return measures_;
}

PhotoAnalyzer::Key PhotoAnalyzer::keyOf(const std::filesystem::path& path) {
    Key key{path};
    std::error_code ec;
    key.size = std::filesystem::file_size(path, ec);
    if (ec) key.size = 0;
    key.modified = std::filesystem::last_write_time(path, ec);
    return key;
}

namespace {

imaging::Image neutralRender(ImageSource& src, Pipeline& pipeline) {
    const imaging::Image base = src.previewBase(Adjustments::neutral());
    if (!base) return {};
    return pipeline.apply(Adjustments::neutral(), base, src.isRAW(), src.cameraLUT(), true);
}

}  // namespace

std::optional<PhotoAnalysis> PhotoAnalyzer::analysis(ImageSource& src, bool withJPEG) {
    const Key key = keyOf(src.url());
    {
        std::lock_guard lock(lock_);
        if (cache_ && cache_->first == key && (!withJPEG || cache_->second.jpeg)) return cache_->second;
    }
    const imaging::Image base = src.previewBase(Adjustments::neutral());
    if (!base) return std::nullopt;
    const imaging::Image rendered = pipeline_->apply(Adjustments::neutral(), base, src.isRAW(), src.cameraLUT(), true);
    const std::optional<PixelBuffer> buffer = PixelBuffer::make(rendered, context_, 640);
    if (!buffer) return std::nullopt;

    PhotoAnalysis a;
    a.stats = ImageAnalyzer::stats(*buffer);
    const std::vector<QRectF> faces = FaceDetector::detect(rendered, context_);
    a.stats.faces = ImageAnalyzer::faceInfo(faces, *buffer);
    a.stats.colors = ImageAnalyzer::dominantColors(*buffer, 5);
    a.stats.sharpness = ImageAnalyzer::sharpness(*buffer, faces);
    if (const auto level = Straighten::level(rendered, context_)) {
        a.stats.lean = level->angle;
        a.stats.leanConfidence = level->confidence;
    }
    if (!a.stats.faces.empty())
        if (const imaging::Image mask = src.personMask(base))
            a.stats.peopleCoverage = PersonMask::coverage(mask, context_);

    std::vector<float> maxLinear;
    maxLinear.reserve(std::size_t(buffer->width * buffer->height));
    for (std::int64_t i = 0; i < buffer->width * buffer->height; ++i) {
        const float* p = buffer->pixels.data() + i * 4;
        float m = std::max({p[0], p[1], p[2]});
        maxLinear.push_back(std::isfinite(m) ? m : 0.0f);
    }
    std::sort(maxLinear.begin(), maxLinear.end());
    a.autoTone = AutoTone::suggest(a.stats, maxLinear);

    const auto sliders = [&] {
        return WhiteBalance::neutralize(a.stats.castR, 1, a.stats.castB);
    };
    if (!src.isRAW()) {
        const WhiteBalance::Sliders s = sliders();
        a.neutralTemperature = std::clamp(s.temperature, -100.0, 100.0);
        a.neutralTint = std::clamp(s.tint, -100.0, 100.0);
    } else if (!src.cameraLUT()) {
        const auto solved = src.rawNeutral({}, [](const PixelBuffer& b) { return ImageAnalyzer::neutralEstimate(b); });
        if (solved && std::isfinite(solved->temperature) && std::isfinite(solved->tint)) {
            a.neutralTemperature = solved->temperature;
            a.neutralTint = solved->tint;
        } else {
            a.neutralTemperature = src.asShotTemperature();
            a.neutralTint = src.asShotTint();
        }
    } else {
        a.neutralTemperature = src.asShotTemperature();
        a.neutralTint = src.asShotTint();
        const WhiteBalance::Sliders s = sliders();
        a.lookWarmth = 2.5 * s.temperature;
        a.lookTint = s.tint;
    }
    if (withJPEG) a.jpeg = jpegForAI(src);

    std::lock_guard lock(lock_);
    ++measures_;
    cache_ = std::make_pair(key, a);
    return a;
}

std::optional<std::vector<std::uint8_t>> PhotoAnalyzer::jpegForAI(ImageSource& src) {
    using namespace imaging;
    Image image = neutralRender(src, *pipeline_);
    if (!image) return std::nullopt;
    Rect e = image.extent();
    const double longEdge = std::max(e.width, e.height);
    if (longEdge > 1024) {
        if (Image scaled = filters::lanczosScaleTransform(image, 1024 / longEdge, 1.0)) image = scaled;
        e = image.extent();
    }
    const Rect r{std::floor(e.x), std::floor(e.y), std::ceil(e.x + e.width) - std::floor(e.x),
                 std::ceil(e.y + e.height) - std::floor(e.y)};
    const std::optional<Bitmap> bitmap = context_.render(image, r, PixelFormat::RGBA8);
    if (!bitmap) return std::nullopt;
    try {
        EncodeOptions o;
        o.format = EncodeFormat::jpeg;
        o.quality = 0.85;
        return encodeImage(*bitmap, o);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace qf
