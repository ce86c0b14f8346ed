#include "engine/render/StageEngines.h"

#include "engine/restore/Restorer.h"
#include "imaging/Filters.h"

namespace qf {

using imaging::Image;

Image PortraitRetouch::beforeGeometry(const Portrait&, const Image& image, const std::optional<PortraitInfo>&) {
    return image;
}

Image PortraitRetouch::apply(const Portrait&, const Image& image, const FaceMasks&, double) { return image; }

Image FaceParts::apply(const FaceRetouch&, const Image& image, const FaceMasks&, double) { return image; }

Image Restorer::apply(const RestoreOld& settings, const Image& image, double longEdge, const Image& faces) {
    return Restorer::restore(settings, image, longEdge, faces);
}

}  // namespace qf
