#pragma once
// The opened photo as the render chain's caller: every render of it asks the
// photo for the people mask, face masks and backdrop subject mask of the base
// it renders and hands them to the chain. The editor's preview and zoom
// renders call develop(); the export path takes the photo as a RenderSource.
#include <memory>

#include "engine/render/Pipeline.h"
#include "engine/render/RenderSource.h"
#include "engine/source/ImageSource.h"

namespace qf {

class SourceRender : public RenderSource {
public:
    explicit SourceRender(std::shared_ptr<ImageSource> source);

    // The chain's output for one recipe from a base of the photo (its
    // preview base or a full base), with the detections the recipe needs.
    static imaging::Image develop(ImageSource& source, Pipeline& pipeline, const Adjustments& recipe,
                                  const imaging::Image& base, bool cropping, ChainTrace* trace = nullptr);

    bool isRAW() const override;
    PixelSize fullSize() const override;
    imaging::ImageProperties properties() const override;
    CubeData cameraLUT() const override;
    imaging::Image fullBase(const Adjustments& recipe) override;
    imaging::Image maskIfNeeded(const Adjustments& recipe, const imaging::Image& base) override;
    std::optional<FaceMasks> facesIfNeeded(const Adjustments& recipe, const imaging::Image& base) override;
    imaging::Image subjectIfNeeded(const Adjustments& recipe, const imaging::Image& base) override;
    void prepareDetections(const Adjustments& recipe) override;

private:
    std::shared_ptr<ImageSource> source_;
};

}  // namespace qf
