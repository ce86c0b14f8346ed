/*
 * Connects an opened photo to the render chain. The static develop() works directly on a source
 * and a pipeline and returns the finished image, while the instance methods answer the
 * RenderSource interface by forwarding to the one shared photo.
 */
#include "engine/source/SourceRender.h"

#include <cmath>

#include "recipe/RecipeLimits.h"

namespace qf {

// The pointer is shared, which keeps the photo alive as long as this object. It must not be null,
// because the methods dereference it unchecked.
SourceRender::SourceRender(std::shared_ptr<ImageSource> source) : source_(std::move(source)) {}

imaging::Image SourceRender::develop(ImageSource& source, Pipeline& pipeline, const Adjustments& recipe,
                                     const imaging::Image& base, bool cropping, ChainTrace* trace) {
    if (!base) return {};
    // Nor are its detections worked out for a recipe the chain refuses.
    if (RecipeLimits::excess(recipe))
        return pipeline.apply(Adjustments::neutral(), base, source.isRAW(), source.cameraLUT(), cropping);
    // The detections are asked for with the same recipe and base that the chain receives, so they
    // belong to the picture being rendered. C++ leaves the order of these three calls open, so
    // none may rely on another having run first. Only this path passes the trace on.
    return pipeline.apply(recipe, base, source.isRAW(), source.cameraLUT(), cropping,
                          source.maskIfNeeded(recipe, base), source.facesIfNeeded(recipe, base),
                          source.subjectIfNeeded(recipe, base), trace);
}

bool SourceRender::isRAW() const {
    return source_->isRAW();
}

PixelSize SourceRender::fullSize() const {
    // Rounds to the nearest pixel, where a plain cast would turn 5999.6 into 5999.
    return {int(std::lround(source_->fullSize().width)), int(std::lround(source_->fullSize().height))};
}

imaging::ImageProperties SourceRender::properties() const {
    return source_->properties();
}

CubeData SourceRender::cameraLUT() const {
    return source_->cameraLUT();
}

imaging::Image SourceRender::fullBase(const Adjustments& recipe) {
    return source_->fullBase(recipe);
}

imaging::Image SourceRender::maskIfNeeded(const Adjustments& recipe, const imaging::Image& base) {
    return source_->maskIfNeeded(recipe, base);
}

std::optional<FaceMasks> SourceRender::facesIfNeeded(const Adjustments& recipe, const imaging::Image& base) {
    return source_->facesIfNeeded(recipe, base);
}

imaging::Image SourceRender::subjectIfNeeded(const Adjustments& recipe, const imaging::Image& base) {
    return source_->subjectIfNeeded(recipe, base);
}

void SourceRender::prepareDetections(const Adjustments& recipe) {
    source_->prepareDetections(recipe);
}

}  // namespace qf
