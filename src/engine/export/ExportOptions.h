#pragma once
// The output settings of one export: format, JPEG quality and the size limit.
#include <optional>

#include "core/Json.h"
#include "engine/export/ExportFormat.h"

namespace qf {

struct ExportOptions {
    ExportFormat format = ExportFormat::jpeg;
    double quality = 92;     // JPEG quality 0..100; ignored by TIFF and PNG
    bool limitSize = false;  // shrink so that the long edge is at most longEdge
    double longEdge = 2048;  // pixels, used when limitSize is true

    friend bool operator==(const ExportOptions&, const ExportOptions&) = default;

    // {"format", "quality", "limitSize", "longEdge"}. Reading is strict: all
    // four keys with the right types and a known format, else nothing.
    // Writing throws json::NonFiniteNumber for a non-finite number.
    json::Json toJson() const;
    static std::optional<ExportOptions> fromJson(const json::Json& j);
};

}  // namespace qf
