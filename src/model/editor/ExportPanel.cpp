#include "model/editor/ExportPanel.h"

#include <QFileInfo>

#include "core/Localization.h"
#include "engine/export/OutputNames.h"

namespace qf {

ExportPanelRequest exportPanelRequest(const QString& photoPath, ExportFormat format) {
    const QFileInfo info(photoPath);
    // The name without its last extension only ("a.b.CR3" → "a.b").
    const QString base = photoBaseName(std::filesystem::path(photoPath.toStdString()));
    return {format, info.path(), base + QStringLiteral("-chinh.") + fileExtension(format), qfTr("Lưu ảnh đã chỉnh")};
}

}  // namespace qf
