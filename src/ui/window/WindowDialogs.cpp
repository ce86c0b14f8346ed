#include "ui/window/WindowDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "imaging/PhotoFileTypes.h"
#include "platform/FileManager.h"
#include "core/Localization.h"
#include "engine/export/ExportFormat.h"
#include "model/browser/FolderBrowserModel.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/library/RejectedTrash.h"
#include "model/tether/TetherModel.h"
#include "model/workspace/Workspace.h"
#include "ui/common/FileFolderDialog.h"

namespace qf::ui {

namespace {

int alert(QWidget* parent, const QString& message, const QString& informative, const QStringList& buttons) {
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (i == 0) box.setDefaultButton(b);
        made << b;
    }
    box.exec();
    const int index = int(made.indexOf(box.clickedButton()));
    return index < 0 ? std::max(0, int(buttons.size()) - 1) : index;
}

}  // namespace

int WindowPrompts::runAlert(const WorkspaceAlert& a) { return alert(window_, a.message, a.informative, a.buttons); }

std::optional<QString> WindowPrompts::chooseSaveFile(const ProjectSavePanel& panel) {
    QFileDialog dialog(window_, panel.message);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(qfTr("Dự án Quillframe") + QStringLiteral(" (*.qfproj)"));
    dialog.setDefaultSuffix(QStringLiteral("qfproj"));
    if (panel.startFolder) dialog.setDirectory(*panel.startFolder);
    dialog.selectFile(panel.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

QStringList WindowPrompts::chooseOpenFiles(const OpenPanel& panel) {
    if (!panel.projects) {
        // One photo or one whole folder, as the title says.
        QSet<QString> photos;
        for (const std::string& e : imaging::photoExtensions()) photos.insert(QString::fromStdString(e));
        FileFolderDialog dialog(window_, panel.message, photos, false);
        if (dialog.exec() != QDialog::Accepted) return {};
        return dialog.chosen();
    }
    QFileDialog dialog(window_, panel.message);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(qfTr("Dự án Quillframe") + QStringLiteral(" (*.qfproj)"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void WindowPrompts::noteRecentDocument(const QString& path) {
    if (recent_) recent_(path);
}

std::optional<QString> WindowExportPanels::chooseFolder(const FolderChoice& choice) {
    QFileDialog dialog(window_, choice.message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!choice.confirmLabel.isEmpty()) dialog.setLabelText(QFileDialog::Accept, choice.confirmLabel);
    if (choice.startFolder) dialog.setDirectory(*choice.startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> WindowExportPanels::chooseSaveFile(const SaveChoice& choice) {
    QFileDialog dialog(window_, choice.message);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(choice.fileExtension.toUpper() + QStringLiteral(" (*.") + choice.fileExtension +
                         QLatin1Char(')'));
    dialog.setDefaultSuffix(choice.fileExtension);
    if (choice.startFolder) dialog.setDirectory(*choice.startFolder);
    dialog.selectFile(choice.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

void WindowExportPanels::reveal(const QString& path) {
    // The file selected in the desktop's file manager; without one on the bus, its folder.
    if (platform::showInFileManager(path)) return;
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return;
    if (tell_)
        tell_(fill(qfTr("Không mở được trình quản lý tệp để hiện “%@”. Thư mục: %@"),
                   {info.fileName(), QDir::toNativeSeparators(folder)}));
}

bool WindowRecipeSheetPanels::confirm(QWidget* over, const Question& q) {
    return alert(over, q.message, QString(), {q.confirm, q.cancel}) == 0;
}

std::optional<QString> WindowRecipeSheetPanels::chooseLogo(QWidget* over, const QString& message) {
    QFileDialog dialog(over, message);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qfTr("Ảnh") + QStringLiteral(" (*.png *.jpg *.jpeg *.tif *.tiff *.heic *.heif)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

void equipTab(Workspace& tab, QWidget* window) {
    QPointer<QWidget> w = window;
    QPointer<EditorModel> editor = &tab.editor();
    tab.library().setExportPanels(std::make_shared<WindowExportPanels>(window, [editor](const QString& sentence) {
        if (editor) editor->setMessage(sentence);
    }));
    tab.editor().setExportPanel([w](const ExportPanelRequest& request) -> std::optional<QString> {
        WindowExportPanels panels(w);
        ExportPanels::SaveChoice choice;
        choice.message = request.message;
        choice.proposedName = request.proposedName;
        choice.startFolder = request.folder;
        choice.fileExtension = QFileInfo(request.proposedName).suffix();
        return panels.chooseSaveFile(choice);
    });
    // The folder browser is one for the whole window: its "Chọn thư mục khác…".
    FolderBrowserModel::shared().setFolderChooser([w](const QString& message, const QString& start) {
        WindowExportPanels panels(w);
        return panels.chooseFolder({QString(), message, start});
    });
    tab.editor().setDonorChooser([w](const DonorRequest& request) -> std::optional<QString> {
        QStringList patterns;
        // Either case: camera files often come in upper case.
        for (const QString& e : request.extensions)
            patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
        QFileDialog dialog(w, request.message);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(qfTr("Ảnh") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
        if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().first();
    });
    // The tether's folder chooser belongs to the window, not to its popover,
    // which a modal dialog would otherwise outlive.
    tab.tether().setFolderChooser([w](const QString& message, const QString& start) -> std::optional<QString> {
        ExportPanels::FolderChoice choice;
        choice.confirmLabel = qfTr("Chọn");
        choice.message = message;
        choice.startFolder = start;
        return WindowExportPanels(w).chooseFolder(choice);
    });
    tab.library().setTrashConfirm([w](const TrashQuestion& q) {
        return alert(w, q.message, q.informative, {q.confirm, q.cancel}) == 0;
    });
}

}  // namespace qf::ui
