/*
 * Forwards the chain's restoration stage to Restorer::restore, arguments unchanged, and returns
 * its result.
 */
#include "engine/render/StageEngines.h"

#include "engine/restore/Restorer.h"
#include "imaging/Filters.h"

namespace qf {

using imaging::Image;

Image Restorer::apply(const RestoreOld& settings, const Image& image, double longEdge, const Image& faces) {
    return Restorer::restore(settings, image, longEdge, faces);
}

}  // namespace qf
