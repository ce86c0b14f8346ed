#pragma once
// An opened photo (ImageSource) as the export path and the headless modes
// read it: its full base for a recipe, RAW flag, camera-look cube and
// properties. Detections forward to the source once it offers them.
#include <cmath>
#include <memory>

#include "engine/render/RenderSource.h"
#include "engine/source/ImageSource.h"

namespace qf {

class OpenedPhoto final : public RenderSource {
public:
    explicit OpenedPhoto(std::shared_ptr<ImageSource> source) : source_(std::move(source)) {}

    ImageSource& source() const { return *source_; }

    bool isRAW() const override { return source_->isRAW(); }
    PixelSize fullSize() const override {
        return {int(std::lround(source_->fullSize().width)), int(std::lround(source_->fullSize().height))};
    }
    imaging::ImageProperties properties() const override { return source_->properties(); }
    CubeData cameraLUT() const override { return source_->cameraLUT(); }
    imaging::Image fullBase(const Adjustments& recipe) override { return source_->fullBase(recipe); }

private:
    std::shared_ptr<ImageSource> source_;
};

}  // namespace qf
