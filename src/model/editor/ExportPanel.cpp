#include "model/editor/ExportPanel.h"

#include <QFileInfo>

#include "core/Localization.h"
#include "core/PathText.h"
#include "engine/export/OutputNames.h"

namespace qf {

ExportPanelRequest exportPanelRequest(const QString& photoPath, ExportFormat format) {
    const QFileInfo info(photoPath);
    // The name without its last extension only ("a.b.CR3" → "a.b").
    return {format, info.path(), editedFileName(pathOf(photoPath), fileExtension(format)), qfTr("Lưu ảnh đã chỉnh")};
}

}  // namespace qf
