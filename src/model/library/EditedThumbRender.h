#pragma once
// The thumbnail of a photo as a recipe makes it look: the photo's preview
// base through the render chain, crop applied, with the masks the recipe
// needs, reduced to thumbnail size. The library renders these in the
// background for photos edited away from the editor (pasted settings, a
// tethered photo's automatic edit, a folder opened with stored recipes); the
// batches that change many photos render them inline. Any thread.
#include <QImage>
#include <QString>

#include "imaging/Context.h"
#include "recipe/Adjustments.h"

namespace qf {

class ImageSource;
class Pipeline;

// The preview long edge photos are opened with for a thumbnail: enough for
// 360 pixels after the crop, far cheaper than the editor's 2400.
inline constexpr double editedThumbPreviewEdge = 600;

// The thumbnail (at most 360 pixels, Thumbnails::shrink) of an opened photo
// under `recipe`; a null image when no base or no picture could be made.
QImage renderEditedThumb(ImageSource& source, Pipeline& pipeline, const imaging::Context& context,
                         const Adjustments& recipe);

// Opens the photo with a 600-pixel preview and renders its thumbnail; a null
// image when the file cannot be opened or rendered. Never throws.
QImage renderEditedThumb(const QString& photoPath, Pipeline& pipeline, const imaging::Context& context,
                         const Adjustments& recipe);

}  // namespace qf
