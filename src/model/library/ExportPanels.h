#pragma once
// The choices the library's exports ask of the person at the window: a
// destination folder, a file to save, and showing a result in the file
// manager. The window fills this with its dialogs (QFileDialog, the desktop's
// file manager); tests fill it with fixed answers. Called on the main thread.
#include <QString>

#include <optional>

namespace qf {

class ExportPanels {
public:
    virtual ~ExportPanels() = default;

    struct FolderChoice {
        QString confirmLabel;                // the confirm button ("Xuất vào đây")
        QString message;                     // shown in the chooser
        std::optional<QString> startFolder;  // the library's open folder; else the dialog's own choice
    };
    // A modal folder chooser (folders only, new folders may be made): the
    // chosen folder, or nothing when the person cancelled.
    virtual std::optional<QString> chooseFolder(const FolderChoice& choice) = 0;

    struct SaveChoice {
        QString message;                     // may be empty
        QString proposedName;                // file name with extension
        std::optional<QString> startFolder;  // else the dialog's own choice
        QString fileExtension;               // the only file type offered ("jpg", "pdf" …)
        QString contentType;                 // its media type ("image/jpeg", "application/pdf" …)
    };
    // A modal save panel: the chosen file, or nothing when cancelled.
    virtual std::optional<QString> chooseSaveFile(const SaveChoice& choice) = 0;

    // Shows the file or folder, selected, in a file manager window.
    virtual void reveal(const QString& path) = 0;
};

}  // namespace qf
