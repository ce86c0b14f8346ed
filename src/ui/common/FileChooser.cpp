#include "ui/common/FileChooser.h"

#include <QDir>
#include <QFileInfo>

#include "core/AppFolders.h"
#include "core/Localization.h"

namespace qf::ui {

void labelChooser(QFileDialog& dialog, ChooserKind kind, const QString& confirmLabel) {
    // Labels set this way stay through a change of file mode or language;
    // only Qt's own dialog shows them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(kind == ChooserKind::saveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (kind) {
    case ChooserKind::openFile: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case ChooserKind::openFiles: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case ChooserKind::saveFile: dialog.setFileMode(QFileDialog::AnyFile); break;
    case ChooserKind::folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    QString confirm = confirmLabel;
    if (confirm.isEmpty())
        confirm = kind == ChooserKind::saveFile ? qfTr("Lưu") : kind == ChooserKind::folder ? qfTr("Chọn") : qfTr("Mở");
    dialog.setLabelText(QFileDialog::Accept, confirm);
    dialog.setLabelText(QFileDialog::Reject, qfTr("Hủy"));
    dialog.setLabelText(QFileDialog::LookIn, qfTr("Tìm trong:"));
    dialog.setLabelText(QFileDialog::FileName, kind == ChooserKind::folder ? qfTr("Thư mục:") : qfTr("Tên tệp:"));
    dialog.setLabelText(QFileDialog::FileType, qfTr("Loại tệp:"));
}

QStringList choose(QWidget* parent, const ChooserRequest& request) {
    QFileDialog dialog(parent, request.title);
    labelChooser(dialog, request.kind, request.confirmLabel);
    if (!request.nameFilter.isEmpty()) dialog.setNameFilter(request.nameFilter);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.startFolder.isEmpty()) dialog.setDirectory(request.startFolder);
    if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString folderOrPictures(const std::optional<QString>& folder) {
    if (folder && !folder->isEmpty() && QFileInfo(*folder).isDir()) return QDir::cleanPath(*folder);
    const QString pictures = QString::fromStdString(folders::pictures().string());
    if (QFileInfo(pictures).isDir()) return QDir::cleanPath(pictures);
    return QString::fromStdString(folders::home().string());
}

}  // namespace qf::ui
