/*
 * Maps an export format to its display label, file extension and media type through three separate
 * switches, so a new enumerator needs a case in each of them.
 */
#include "engine/export/ExportFormat.h"

namespace qf {

QString label(ExportFormat format) {
    switch (format) {
        case ExportFormat::jpeg: return QStringLiteral("JPEG");
        case ExportFormat::tiff16: return QStringLiteral("TIFF 16-bit");
        case ExportFormat::png: return QStringLiteral("PNG");
    }
    // Reached only by a value outside the enumerators, such as a bad cast; the result is a null
    // string.
    return {};
}

QString fileExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::jpeg: return QStringLiteral("jpg");
        case ExportFormat::tiff16: return QStringLiteral("tif");
        case ExportFormat::png: return QStringLiteral("png");
    }
    return {};
}

QString contentType(ExportFormat format) {
    switch (format) {
        case ExportFormat::jpeg: return QStringLiteral("image/jpeg");
        case ExportFormat::tiff16: return QStringLiteral("image/tiff");
        case ExportFormat::png: return QStringLiteral("image/png");
    }
    return {};
}

}  // namespace qf
