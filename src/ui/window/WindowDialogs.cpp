#include "ui/window/WindowDialogs.h"

#include <QDesktopServices>
#include <QDir>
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
#include "ui/common/FileChooser.h"
#include "ui/common/FileFolderDialog.h"
#include "ui/common/PlainText.h"

namespace qf::ui {

namespace {

int alert(QWidget* parent, const QString& message, const QString& informative, const QStringList& buttons) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    setPlainTexts(box, message, informative);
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

// The one path a chooser of one path gave, none when cancelled.
std::optional<QString> first(const QStringList& chosen) {
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

}  // namespace

int WindowPrompts::runAlert(const WorkspaceAlert& a) { return alert(window_, a.message, a.informative, a.buttons); }

std::optional<QString> WindowPrompts::chooseSaveFile(const ProjectSavePanel& panel) {
    ChooserRequest request;
    request.kind = ChooserKind::saveFile;
    request.title = panel.message;
    request.nameFilter = qfTr("Dự án Quillframe") + QStringLiteral(" (*.qfproj)");
    request.defaultSuffix = QStringLiteral("qfproj");
    request.startFolder = panel.startFolder.value_or(QString());
    request.proposedName = panel.proposedName;
    return first(choose(window_, request));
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
    ChooserRequest request;
    request.kind = ChooserKind::openFiles;
    request.title = panel.message;
    request.nameFilter = qfTr("Dự án Quillframe") + QStringLiteral(" (*.qfproj)");
    return choose(window_, request);
}

void WindowPrompts::noteRecentDocument(const QString& path) {
    if (recent_) recent_(path);
}

std::optional<QString> WindowExportPanels::chooseFolder(const FolderChoice& choice) {
    ChooserRequest request;
    request.kind = ChooserKind::folder;
    request.title = choice.message;
    request.confirmLabel = choice.confirmLabel;
    request.startFolder = choice.startFolder.value_or(QString());
    return first(choose(window_, request));
}

std::optional<QString> WindowExportPanels::chooseSaveFile(const SaveChoice& choice) {
    ChooserRequest request;
    request.kind = ChooserKind::saveFile;
    request.title = choice.message;
    request.nameFilter =
        choice.fileExtension.toUpper() + QStringLiteral(" (*.") + choice.fileExtension + QLatin1Char(')');
    request.defaultSuffix = choice.fileExtension;
    request.startFolder = choice.startFolder.value_or(QString());
    request.proposedName = choice.proposedName;
    return first(choose(window_, request));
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
    ChooserRequest request;
    request.title = message;
    request.nameFilter = qfTr("Ảnh") + QStringLiteral(" (*.png *.jpg *.jpeg *.tif *.tiff *.heic *.heif)");
    return first(choose(over, request));
}

void showRestoreProblems(QWidget* window, const QStringList& problems) {
    if (problems.isEmpty()) return;
    QMessageBox box(window);
    box.setIcon(QMessageBox::Warning);
    setPlainTexts(box, qfTr("Không mở lại được một số dự án của lần trước."), problems.join(QLatin1Char('\n')));
    box.exec();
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
        ChooserRequest chooser;
        chooser.title = request.message;
        chooser.nameFilter = qfTr("Ảnh") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        chooser.startFolder = request.folder;
        return first(choose(w, chooser));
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
