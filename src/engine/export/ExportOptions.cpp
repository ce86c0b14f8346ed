/*
 * Converts export options to and from JSON, with the format stored as its raw text.
 */
#include "engine/export/ExportOptions.h"

#include <cmath>
#include <string>

namespace qf {

json::Json ExportOptions::toJson() const {
    // JSON has no NaN or infinity, so both numbers are checked before an object is built.
    if (!std::isfinite(quality) || !std::isfinite(longEdge)) throw json::NonFiniteNumber();
    return json::Json{{"format", std::string(rawValue(format))},
                      {"quality", quality},
                      {"limitSize", limitSize},
                      {"longEdge", longEdge}};
}

std::optional<ExportOptions> ExportOptions::fromJson(const json::Json& j) {
    auto format = json::find<std::string>(j, "format");
    auto quality = json::find<double>(j, "quality");
    auto limit = json::find<bool>(j, "limitSize");
    auto edge = json::find<double>(j, "longEdge");
    if (!format || !quality || !limit || !edge) return std::nullopt;
    auto f = fromRaw<ExportFormat>(*format);
    if (!f) return std::nullopt;
    // Filled by position: quality and longEdge are both doubles, so swapping them would still
    // compile.
    return ExportOptions{*f, *quality, *limit, *edge};
}

}  // namespace qf
