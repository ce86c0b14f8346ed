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
#include "imaging/Parallel.h"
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

// What every use of the analysis measures: the neutral render, its small
// buffer, the statistics and the faces.
struct PhotoAnalyzer::Basics {
    imaging::Image base;
    imaging::Image rendered;
    PixelBuffer buffer;
    std::vector<QRectF> faces;
    ImageStats stats;
};

std::optional<PhotoAnalyzer::Basics> PhotoAnalyzer::basics(ImageSource& src,
                                                           const std::function<void(const imaging::Image&)>& alongside) const {
    Basics b;
    b.base = src.previewBase(Adjustments::neutral());
    if (!b.base) return std::nullopt;
    b.rendered = pipeline_->apply(Adjustments::neutral(), b.base, src.isRAW(), src.cameraLUT(), true);
    // The buffer and its statistics, the faces and the caller's own measure
    // read the same render and nothing of each other: they run side by side,
    // so a photo's measuring is not one long chain behind its face search.
    std::optional<PixelBuffer> buffer;
    const std::function<void()> parts[] = {
        [&] {
            buffer = PixelBuffer::make(b.rendered, context_, 640);
            if (buffer) b.stats = ImageAnalyzer::stats(*buffer);
        },
        [&] { b.faces = FaceDetector::detect(b.rendered, context_); },
        [&] {
            if (alongside) alongside(b.rendered);
        }};
    imaging::parallelFor(0, 3, 1, [&](int from, int to) {
        for (int i = from; i < to; ++i) parts[i]();
    });
    if (!buffer) return std::nullopt;
    b.buffer = std::move(*buffer);
    b.stats.faces = ImageAnalyzer::faceInfo(b.faces, b.buffer);
    return b;
}

std::optional<ImageStats> PhotoAnalyzer::statistics(ImageSource& src) {
    const Key key = keyOf(src.url());
    {
        std::lock_guard lock(lock_);
        if (cache_ && cache_->first == key) return cache_->second.stats;
    }
    std::optional<Basics> b = basics(src);
    if (!b) return std::nullopt;
    return std::move(b->stats);
}

std::optional<PhotoAnalysis> PhotoAnalyzer::analysis(ImageSource& src, bool withJPEG) {
    const Key key = keyOf(src.url());
    {
        std::lock_guard lock(lock_);
        if (cache_ && cache_->first == key && (!withJPEG || cache_->second.jpeg)) return cache_->second;
    }
    std::optional<Straighten::Level> level;
    std::optional<Basics> b = basics(src, [&](const imaging::Image& rendered) {
        level = Straighten::level(rendered, context_);
    });
    if (!b) return std::nullopt;
    const imaging::Image& base = b->base;
    const PixelBuffer& buffer = b->buffer;
    const std::vector<QRectF>& faces = b->faces;

    PhotoAnalysis a;
    a.stats = std::move(b->stats);
    a.stats.colors = ImageAnalyzer::dominantColors(buffer, 5);
    a.stats.sharpness = ImageAnalyzer::sharpness(buffer, faces);
    if (level) {
        a.stats.lean = level->angle;
        a.stats.leanConfidence = level->confidence;
    }
    if (!a.stats.faces.empty())
        if (const imaging::Image mask = src.personMask(base))
            a.stats.peopleCoverage = PersonMask::coverage(mask, context_);

    std::vector<float> maxLinear;
    maxLinear.reserve(std::size_t(buffer.width * buffer.height));
    for (std::int64_t i = 0; i < buffer.width * buffer.height; ++i) {
        const float* p = buffer.pixels.data() + i * 4;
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
