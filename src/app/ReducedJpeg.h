#pragma once
// The small JPEG the headless analysis modes write: quality 92, long edge at
// most the given size, no watermark, no metadata; the file name's extension
// does not change the format. Throws the exporter's errors.
#include <filesystem>
#include <memory>

#include "imaging/Context.h"

namespace qf {

class ImageSource;
class Pipeline;
struct Adjustments;

namespace headless {

void writeReducedJpeg(const std::shared_ptr<ImageSource>& src, const Adjustments& recipe, Pipeline& pipeline,
                      const imaging::Context& context, const std::filesystem::path& path, int longEdge);

}  // namespace headless
}  // namespace qf
