/*
 * Renders a photo's thumbnail under a recipe, from the preview base through the develop chain to
 * 8-bit sRGB pixels, then shrinks it. Each step that yields nothing ends in a null image.
 */
#include "model/library/EditedThumbRender.h"

#include <filesystem>
#include <memory>

#include "core/PathText.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "engine/source/Thumbnails.h"
#include "imaging/Bitmap.h"

namespace qf {

QImage renderEditedThumb(ImageSource& source, Pipeline& pipeline, const imaging::Context& context,
                         const Adjustments& recipe) {
    const imaging::Image base = source.previewBase(recipe);
    if (!base) return {};
    const imaging::Image edited = SourceRender::develop(source, pipeline, recipe, base, /*cropping=*/true);
    // Pixels need a finite, non-empty rectangle, so an unbounded or fully cropped image stops
    // here.
    if (!edited || edited.extent().isEmpty() || edited.extent().isInfinite()) return {};
    const std::optional<imaging::Bitmap> pixels =
        context.render(edited, edited.extent().integral(), imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB);
    if (!pixels) return {};
    return Thumbnails::shrink(imaging::toQImage(*pixels));
}

QImage renderEditedThumb(const QString& photoPath, Pipeline& pipeline, const imaging::Context& context,
                         const Adjustments& recipe) {
    // Opening and rendering share one guard, so a batch gets a null image instead of an exception;
    // the overload taking an open source has no such guard.
    try {
        ImageSource source(pathOf(photoPath), context, editedThumbPreviewEdge);
        return renderEditedThumb(source, pipeline, context, recipe);
    } catch (...) {
        return {};
    }
}

}  // namespace qf
