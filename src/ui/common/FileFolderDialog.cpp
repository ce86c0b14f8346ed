#include "ui/common/FileFolderDialog.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include <algorithm>

#include "ui/common/FileChooser.h"

namespace qf::ui {

namespace {

// Greys out the files the dialog may not take; folders stay enabled so they
// can be opened and chosen whole.
class ChoosableProxy : public QSortFilterProxyModel {
public:
    explicit ChoosableProxy(const FileFolderDialog* dialog) : QSortFilterProxyModel(nullptr), dialog_(dialog) {}
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty() && !dialog_->enables(path)) f &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return f;
    }

private:
    const FileFolderDialog* dialog_;
};

}  // namespace

FileFolderDialog::FileFolderDialog(QWidget* parent, const QString& title, QSet<QString> extensions, bool several,
                                   const QString& confirmLabel)
    : QFileDialog(parent, title), extensions_(std::move(extensions)) {
    // Qt's own dialog, as every chooser is: the platform's cannot take
    // folders and files in one go.
    labelChooser(*this, several ? ChooserKind::openFiles : ChooserKind::openFile, confirmLabel);
    auto* proxy = new ChoosableProxy(this);
    proxy->setParent(this);
    setProxyModel(proxy);
}

bool FileFolderDialog::enables(const QString& path) const {
    const QFileInfo info(path);
    if (info.isDir()) return true;
    return extensions_.contains(info.suffix().toLower());
}

void FileFolderDialog::accept() {
    // Qt's own accept would step into a chosen folder instead of taking it.
    QStringList rows;
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView")); view && view->selectionModel()) {
        QModelIndexList selected = view->selectionModel()->selectedRows();
        std::sort(selected.begin(), selected.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const QModelIndex& index : selected) {
            const QString path = index.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty() && enables(path)) rows << path;
        }
    }
    if (rows.isEmpty()) {
        // A name typed in the field; with the field empty, the folder on view.
        const QStringList typed = selectedFiles();
        for (const QString& path : typed)
            if (QFileInfo::exists(path) && enables(path)) rows << path;
        if (rows.isEmpty()) {
            if (!typed.isEmpty()) return;  // nothing there that can be chosen
            rows << directory().absolutePath();
        }
    }
    chosen_ = rows;
    QDialog::accept();
}

}  // namespace qf::ui
