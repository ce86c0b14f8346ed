#pragma once
// The file types an export writes.
#include <QString>

#include <array>
#include <string_view>

#include "recipe/EnumText.h"

namespace qf {

// In the order the pickers list them.
enum class ExportFormat { jpeg, tiff16, png };

template <>
struct EnumText<ExportFormat> {
    static constexpr std::array<std::string_view, 3> raw{"jpeg", "tiff16", "png"};
};

// "JPEG", "TIFF 16-bit", "PNG".
QString label(ExportFormat format);
// "jpg", "tif", "png" (callers append it after a ".").
QString fileExtension(ExportFormat format);
// The file's media type ("image/jpeg", "image/tiff", "image/png").
QString contentType(ExportFormat format);

}  // namespace qf
