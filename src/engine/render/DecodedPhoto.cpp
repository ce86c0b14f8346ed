#include "engine/render/DecodedPhoto.h"

#include <algorithm>
#include <cmath>

#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/metadata/MetadataReader.h"
#include "imaging/raw/RawDecoder.h"

namespace qf {

using imaging::Image;

DecodedPhoto::DecodedPhoto(const std::filesystem::path& path) {
    if (imaging::isRawFile(path)) {
        raw_ = std::make_unique<imaging::RawDecoder>(path);
        size_ = {raw_->info().fullWidth, raw_->info().fullHeight};
    } else {
        imaging::DecodeOptions options;
        options.target = imaging::DecodeTarget::linearFloat;
        options.applyOrientation = true;
        imaging::DecodedImage decoded = imaging::decodeImageFile(path, options);
        size_ = {decoded.bitmap.width, decoded.bitmap.height};
        bitmap_ = std::make_shared<const imaging::Bitmap>(std::move(decoded.bitmap));
    }
    properties_ = imaging::readImageProperties(path);
}

DecodedPhoto::~DecodedPhoto() = default;

Image DecodedPhoto::fullBase(const Adjustments& recipe) {
    if (!raw_) return Image::fromBitmap(bitmap_);
    const imaging::RawInfo& info = raw_->info();
    imaging::RawSettings s = raw_->defaultSettings();
    auto usable = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
    if (usable(recipe.rawTemperature) || usable(recipe.rawTint)) {
        double temperature = usable(recipe.rawTemperature) ? *recipe.rawTemperature : info.asShotTemperature;
        double tint = usable(recipe.rawTint) ? *recipe.rawTint : info.asShotTint;
        if (temperature > 0) s.white = imaging::TemperatureTint{std::max(temperature, 1000.0), tint};
    }
    // The decoder's own amount, raised toward 1 by the recipe's noise reduction.
    const double t = std::isfinite(recipe.noiseReduction) ? std::clamp(recipe.noiseReduction / 100, 0.0, 1.0) : 0.0;
    if (info.luminanceNoiseReductionSupported) {
        float d = info.defaultLuminanceNoiseReduction;
        s.luminanceNoiseReduction = static_cast<float>(d + (1 - d) * t);
    }
    if (info.colorNoiseReductionSupported) {
        float d = info.defaultColorNoiseReduction;
        s.colorNoiseReduction = static_cast<float>(d + (1 - d) * t);
    }
    if (info.lensCorrectionSupported) s.lensCorrection = recipe.lens.profile.value_or(info.lensCorrectionDefault);
    s.scale = 1;
    imaging::Bitmap developed = raw_->render(s);
    if (developed.empty()) return {};
    return Image::fromBitmap(std::move(developed));
}

}  // namespace qf
