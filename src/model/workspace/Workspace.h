#pragma once
// One tab of the window: one project with its edit book, editor and library.
// It converts itself to and from the project document and saves itself; the
// workspace manager decides when autosave copies are written and read back.
//
// Main thread only. The tab is built unsaved or clean, and only the book's
// change notice, the library's mark changes and a folder opened in an untitled
// tab make it unsaved afterwards; only a successful save makes it clean.
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/FileIdentity.h"
#include "model/project/ProjectFile.h"

namespace qf {

class EditBook;
class EditorModel;
class LibraryModel;
class TetherModel;

class Workspace : public QObject {
    Q_OBJECT
public:
    // Builds the book, then the editor over it, then the library over the
    // editor, fills them from `file` and only then starts listening for
    // changes, so loading a project never marks it unsaved.
    Workspace(const ProjectFile* file, std::optional<QString> fileURL, bool dirty, QObject* parent = nullptr);
    ~Workspace() override;

    // The localised default tab name ("Dự án mới").
    static QString defaultName();

    const QUuid& id() const { return id_; }
    EditBook& book() const { return *book_; }
    // Shared so a batch still running can keep the book after the tab closes.
    const std::shared_ptr<EditBook>& sharedBook() const { return book_; }
    EditorModel& editor() const { return *editor_; }
    LibraryModel& library() const { return *library_; }
    TetherModel& tether() const { return *tether_; }

    const std::optional<QString>& fileURL() const { return fileURL_; }
    void setFileURL(std::optional<QString> path);
    // True when `file` is the file itself that the tab was read from or
    // last saved to (taken when the tab is built with a file and whenever its
    // file is set, as at each save) and the tab's name still leads there.
    // The name may come to lead to another tab's file meanwhile (replaced by
    // a link to it, say); the file may be deleted and its inode given to a
    // new file: neither is this tab's.
    bool holds(const std::optional<FileIdentity>& file) const;
    // The folder of the tab's file, or of the file it was last tied to when
    // it was let go of since (a save refused there): where the save panel
    // starts, so the person chooses beside the project rather than in the
    // working folder. Nothing for a tab that never had a file.
    std::optional<QString> projectFolder() const;
    const QString& name() const { return name_; }
    void setName(const QString& name);
    bool hasUnsavedChanges() const { return hasUnsavedChanges_; }
    void setHasUnsavedChanges(bool unsaved);
    // Why the tab's unsaved work has no autosave copy, while that lasts:
    // empty once a copy is written again or none is needed. The workspace
    // manager sets it at each autosave; the window keeps it in view.
    const QString& autosaveWarning() const { return autosaveWarning_; }
    void setAutosaveWarning(const QString& text);

    // No folder in the library and no photo in the editor.
    bool isEmpty() const;
    // True when the book holds at least one recipe.
    bool hasEditedPhoto() const;

    // The tab's state as a project document.
    ProjectFile snapshot() const;
    // Commits a pending edit, takes the file's base name, writes the document
    // and makes the tab clean. Throws the write failure; the tab then keeps its
    // new name but its file and unsaved state stay as they were.
    void save(const QString& path);

signals:
    void fileURLChanged();
    void nameChanged();
    void hasUnsavedChangesChanged();
    void autosaveWarningChanged();

private:
    void fill(const ProjectFile& file);
    void listen();

    QUuid id_ = QUuid::createUuid();
    std::shared_ptr<EditBook> book_;
    std::unique_ptr<EditorModel> editor_;
    std::unique_ptr<LibraryModel> library_;
    std::unique_ptr<TetherModel> tether_;  // made right after the library, gone before it
    std::optional<QString> fileURL_;
    std::optional<QString> formerFile_;  // the file the tab was tied to before its present one, or none
    std::optional<FileIdentity> heldFile_;
    QString name_;
    bool hasUnsavedChanges_ = false;
    QString autosaveWarning_;
    std::uint64_t savedChangeCount_ = 0;  // the book's change count the last save holds
};

// The autosave copy of an unsaved tab: a complete project document named by
// the tab's id in the application data folder's "Autosave" folder.
namespace autosave {

// Created when missing; a failure to create it is ignored.
std::filesystem::path folder();
std::filesystem::path fileFor(const Workspace& tab);
// Failures stop nothing: the copy is a safety net. Nothing when the copy was
// written; else the errno of the call that failed, 0 when the system gave
// no cause (a value the document cannot hold).
std::optional<int> write(const Workspace& tab);
void remove(const Workspace& tab);
// True when `path` names a file directly inside folder(): the only files the
// session restore may delete.
bool isAutosaveCopy(const std::filesystem::path& path);

}  // namespace autosave

}  // namespace qf
