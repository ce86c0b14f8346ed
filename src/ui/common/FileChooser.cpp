#include "ui/common/FileChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

// Qt's dialog. For a save it proposes a name the system can store, and where
// the name typed is longer than a name can be, it says so under the field and
// keeps the dialog open. (Qt's own check counts characters, not the bytes
// the system counts, and greys "Lưu" without a word.)
class Chooser : public QFileDialog {
public:
    Chooser(QWidget* parent, const QString& title) : QFileDialog(parent, title) {}

    // A save's name field and its note.
    void prepareSave(const QString& proposedName) {
        if (!proposedName.isEmpty()) {
            const qsizetype slash = proposedName.lastIndexOf(u'/');
            selectFile(proposedName.left(slash + 1) + fittedName(proposedName.mid(slash + 1)));
        }
        note_ = new QLabel(fill(qfTr("Tên tệp quá dài: một tên chỉ chứa được %lld byte, mà mỗi chữ có dấu chiếm "
                                     "2–3 byte. Hãy đặt tên ngắn hơn."),
                                {QString::number(kMaxNameBytes)}),
                           this);
        note_->setObjectName(QStringLiteral("nameTooLong"));
        note_->setWordWrap(true);
        theme::setTextColor(note_, QColor(255, 149, 0));
        note_->hide();
        // Under the name field, the width of the field and the buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(note_, grid->rowCount(), 1, 1, 2);
        if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            // After Qt's own check of the typed name, which this one follows.
            connect(field, &QLineEdit::textChanged, this, [this] { check(); });
        check();
    }

    void accept() override {
        if (note_ && !check()) return;
        QFileDialog::accept();
    }

private:
    // Whether every name chosen fits; says so when one does not.
    bool check() {
        const QStringList chosen = selectedFiles();
        const bool fits =
            std::all_of(chosen.begin(), chosen.end(), [](const QString& path) { return nameFits(QFileInfo(path).fileName()); });
        note_->setVisible(!fits);
        if (!fits)
            if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                if (QPushButton* save = box->button(QDialogButtonBox::Save)) save->setEnabled(false);
        return fits;
    }

    QLabel* note_ = nullptr;
};

}  // namespace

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
    Chooser dialog(parent, request.title);
    labelChooser(dialog, request.kind, request.confirmLabel);
    if (!request.nameFilter.isEmpty()) dialog.setNameFilter(request.nameFilter);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.startFolder.isEmpty()) dialog.setDirectory(request.startFolder);
    if (request.kind == ChooserKind::saveFile)
        dialog.prepareSave(request.proposedName);
    else if (!request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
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
