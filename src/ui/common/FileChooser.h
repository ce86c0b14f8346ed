#pragma once
// Every file and folder chooser of the program: Qt's own dialog (never the
// desktop's, whose words follow the desktop's language, not ours) with its
// labels in the interface language. Nothing else builds a QFileDialog or
// calls its static getters; FileFolderDialog, the one chooser of its own
// kind, takes its words from here too. Main thread only.
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <optional>

namespace qf::ui {

enum class ChooserKind { openFile, openFiles, saveFile, folder };

struct ChooserRequest {
    ChooserKind kind = ChooserKind::openFile;
    QString title;
    // "Ảnh (*.png *.jpg)"; empty: every file.
    QString nameFilter;
    // Where the dialog opens; empty: where it opened last.
    QString startFolder;
    // A save chooser's name in the field, and the suffix added when none is typed.
    QString proposedName;
    QString defaultSuffix;
    // The confirm button's word; empty: the kind's own ("Mở", "Lưu", "Chọn").
    QString confirmLabel;
};

// Puts the words of the interface language on a dialog of that kind (its
// file mode and accept mode set to match).
void labelChooser(QFileDialog& dialog, ChooserKind kind, const QString& confirmLabel = {});

// Shows the chooser modally over `parent`; the chosen paths, none when
// cancelled.
QStringList choose(QWidget* parent, const ChooserRequest& request);

// Where a chooser for a folder in use opens: that folder while it exists,
// else the person's Pictures folder (else the home folder); never the folder
// the program happened to be started from.
QString folderOrPictures(const std::optional<QString>& folder);

}  // namespace qf::ui
