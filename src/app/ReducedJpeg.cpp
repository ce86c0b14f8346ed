/*
 * Exports an already opened photo as a small JPEG, wrapping it in a render source and handing it
 * with fixed options to the exporter.
 */
#include "app/ReducedJpeg.h"

#include "engine/export/Exporter.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"

namespace qf::headless {

void writeReducedJpeg(const std::shared_ptr<ImageSource>& src, const Adjustments& recipe, Pipeline& pipeline,
                      const imaging::Context& context, const std::filesystem::path& path, int longEdge) {
    ExportOptions options;
    options.format = ExportFormat::jpeg;
    options.quality = 92;
    // Turns the size limit on; the next line gives its value in pixels.
    options.limitSize = true;
    options.longEdge = longEdge;
    SourceRender render(src);
    Exporter::exportPhoto(render, recipe, pipeline, context, options, path, nullptr,
                          QString(), nullptr);
}

}  // namespace qf::headless
