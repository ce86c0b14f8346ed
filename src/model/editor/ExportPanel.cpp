#include "model/editor/ExportPanel.h"

#include <QFileInfo>

#include "core/Localization.h"

namespace qf {

ExportPanelRequest exportPanelRequest(const QString& photoPath, ExportFormat format) {
    const QFileInfo info(photoPath);
    // The name without its last extension only ("a.b.CR3" → "a.b").
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0) base.truncate(dot);
    return {format, info.path(), base + QStringLiteral("-chinh.") + fileExtension(format), qfTr("Lưu ảnh đã chỉnh")};
}

}  // namespace qf
