#pragma once
// A photo file decoded for full-size rendering, without the opened photo's
// previews, camera look or detections: RAW files through the RAW decoder with
// the recipe's RAW settings (developed as an opened photo develops them),
// other files through the image decoders, upright. Tests and benchmarks use
// it; everything a RenderSource offers beyond the base (detections, camera
// cube) is absent here.
#include <filesystem>
#include <memory>

#include "engine/render/RenderSource.h"
#include "imaging/Bitmap.h"

namespace qf::imaging {
class RawDecoder;
}

namespace qf {

class DecodedPhoto final : public RenderSource {
public:
    // Opens and checks the file (a RAW file is parsed and unpacked, any other
    // file decoded). Throws imaging::ImageFileError when it cannot be read.
    explicit DecodedPhoto(const std::filesystem::path& path);
    ~DecodedPhoto() override;

    bool isRAW() const override { return raw_ != nullptr; }
    PixelSize fullSize() const override { return size_; }
    imaging::ImageProperties properties() const override { return properties_; }
    imaging::Image fullBase(const Adjustments& recipe) override;

private:
    std::unique_ptr<imaging::RawDecoder> raw_;
    std::shared_ptr<const imaging::Bitmap> bitmap_;  // non-RAW files, decoded once
    PixelSize size_;
    imaging::ImageProperties properties_;
};

}  // namespace qf
