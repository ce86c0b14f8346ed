#pragma once
// One chooser for files and folders together: Qt's own (non-native) file
// dialog in which every folder and every file with an allowed extension can
// be chosen, other files shown but greyed. A double click opens a folder;
// the confirm button takes the selected rows as they are, folders included,
// or the folder on view when nothing is selected. Main thread only.
#include <QFileDialog>
#include <QSet>
#include <QStringList>

namespace qf::ui {

class FileFolderDialog : public QFileDialog {
    Q_OBJECT
public:
    // `extensions`: lower case, without the dot. `several`: more than one row
    // may be chosen. `confirmLabel`: the confirm button's word, else "Mở".
    FileFolderDialog(QWidget* parent, const QString& title, QSet<QString> extensions, bool several,
                     const QString& confirmLabel = {});

    // What was chosen, in the order of the rows; empty until accepted.
    QStringList chosen() const { return chosen_; }
    // Whether a row of the given path could be chosen.
    bool enables(const QString& path) const;

    void accept() override;

private:
    QSet<QString> extensions_;
    QStringList chosen_;
};

}  // namespace qf::ui
