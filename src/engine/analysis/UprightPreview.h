#pragma once
// The preview the culling and face-search measures are taken on: always made
// from the full image (never an embedded thumbnail), turned upright, at most
// maxPixelSize on the long side. JPEGs decode with DCT scaling, RAW files
// develop at half size (or less) with their as-shot settings, HEIF through
// libheif; the result is shrunk by area averaging.
#include <filesystem>
#include <optional>

#include "imaging/Bitmap.h"

namespace qf {

// 8-bit sRGB RGBA; nothing when the file cannot be decoded. Any thread.
std::optional<imaging::Bitmap> uprightPreview(const std::filesystem::path& path, int maxPixelSize);

}  // namespace qf
