#pragma once
// The save-panel question of exporting the open photo. The window fills the
// editor's panel with a file dialog; tests and headless callers answer it
// with a path of their own.
#include <QString>

#include <functional>
#include <optional>

#include "engine/export/ExportFormat.h"

namespace qf {

struct ExportPanelRequest {
    ExportFormat format = ExportFormat::jpeg;  // the one file type the panel accepts
    QString folder;                            // where the panel starts: the photo's folder
    QString proposedName;                      // "<photo base name>-chinh.<extension>"
    QString message;                           // "Lưu ảnh đã chỉnh"
};

// The chosen file path, or nothing when the user cancelled.
using ExportPanel = std::function<std::optional<QString>(const ExportPanelRequest&)>;

// The request for exporting the photo at `photoPath` in `format`.
ExportPanelRequest exportPanelRequest(const QString& photoPath, ExportFormat format);

}  // namespace qf
