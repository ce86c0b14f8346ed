#pragma once
// "Thêm…": Lightroom and Camera Raw preset files or whole preset folders
// chosen in a file dialog are imported into the preset list, and the import's
// report goes to the editor's status line. Cancelling does nothing.
// Main thread only.
#include <QStringList>
#include <QToolButton>

#include <functional>

namespace qf {
class EditorModel;
}

namespace qf::ui {

class PresetImportButton : public QToolButton {
    Q_OBJECT
public:
    // Asks for the files and folders to import; empty when cancelled.
    using Chooser = std::function<QStringList(QWidget* parent)>;

    explicit PresetImportButton(EditorModel& editor, QWidget* parent = nullptr);
    // Replaces the file dialog (tests answer without one).
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // The file dialog: files and folders, several at once, preset files only.
    static QStringList choosePresetFiles(QWidget* parent);

private:
    void choose();

    EditorModel& editor_;
    Chooser chooser_;
};

}  // namespace qf::ui
