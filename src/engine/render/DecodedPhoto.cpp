#include "engine/render/DecodedPhoto.h"

#include "engine/source/ImageSource.h"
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
    imaging::Bitmap developed = raw_->render(ImageSource::rawSettingsFor(raw_->info(), recipe, 1.0));
    if (developed.empty()) return {};
    return Image::fromBitmap(std::move(developed));
}

}  // namespace qf
