/*
 * Holds what one tab works on and moves it to and from project files. Edits live in the book,
 * which the editor works on directly and the library and tether reach through it. The constructor
 * loads a project before listen() connects the notices that mark the tab unsaved. snapshot()
 * gathers the state back for save() and for the autosave copies, and the book's change count tells
 * saved changes from newer ones.
 */
#include "model/workspace/Workspace.h"

#include <QFileInfo>
#include <QPointer>

#include <unistd.h>

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "model/EditBook.h"
#include "model/LegacyEdits.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/tether/ArrivalServices.h"
#include "model/tether/TetherModel.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// Only the last suffix goes: "trip.v2.qfproj" gives "trip.v2".
QString baseName(const QString& path) { return QFileInfo(path).completeBaseName(); }

EditBook* makeBook(const ProjectFile* file) {
    if (!file) return new EditBook();
    return new EditBook(file->edits, file->snapshots.value_or(EditBook::Snapshots{}),
                        file->meta.value_or(EditBook::Metas{}));
}

}  // namespace

QString Workspace::defaultName() { return qfTr("Dự án mới"); }

Workspace::Workspace(const ProjectFile* file, std::optional<QString> fileURL, bool dirty, QObject* parent)
    : QObject(parent), book_(makeBook(file)) {
    // Built in this order because each of the three is given a reference to the one before.
    editor_ = std::make_unique<EditorModel>(*book_);
    library_ = std::make_unique<LibraryModel>(*editor_);
    tether_ = std::make_unique<TetherModel>(*library_);
    tether_->setAutoEdit(automaticArrivalEdit());
    tether_->setArrivalChecker(cullingArrivalChecker());
    fileURL_ = std::move(fileURL);
    if (fileURL_) heldFile_ = fileIdentity(pathOf(*fileURL_));
    if (file)
        name_ = file->name;
    else if (fileURL_)
        name_ = baseName(*fileURL_);
    else
        name_ = defaultName();
    hasUnsavedChanges_ = dirty;
    if (file) fill(*file);
    // Counted after fill(), so whatever loading did to the book counts as saved.
    savedChangeCount_ = book_->changeCount();
    listen();
}

Workspace::~Workspace() {
    // The book outlives the editor and library that point at it, and its
    // change notice no longer reaches this tab.
    book_->setOnChange({});
    tether_.reset();
    library_.reset();
    editor_.reset();
}

void Workspace::fill(const ProjectFile& file) {
    LibraryModel& lib = *library_;
    lib.setRatings(file.ratings);
    lib.setFlags(file.flags.value_or(QMap<QString, PhotoFlag>{}));
    lib.setLabels(file.labels.value_or(QMap<QString, ColorLabel>{}));
    // Clamped before narrowing to int: a stored 9 becomes 5, -2 becomes 0, and a huge number
    // cannot wrap.
    lib.setMinRating(static_cast<int>(std::clamp<std::int64_t>(file.minRating, 0, 5)));
    lib.setHidePairedJPEG(file.hidePairs);
    lib.setSortOrder(file.sort.value_or(LibrarySort::name));
    lib.setSortDescending(file.sortDescending.value_or(false));
    if (file.folder) {
        lib.open(file.current.value_or(*file.folder));
        lib.setShowGrid(file.showGrid);
    }
}

void Workspace::listen() {
    QPointer<Workspace> self(this);
    book_->setOnChange([self] {
        // A notice of a change the last save already wrote leaves the tab clean.
        if (self && self->book_->changeCount() > self->savedChangeCount_) self->setHasUnsavedChanges(true);
    });
    library_->setOnRatingsChanged([self] {
        if (self) self->setHasUnsavedChanges(true);
    });
    library_->setOnFolderOpened([self](const QString& folder) {
        if (!self) return;
        // Only a tab without a file that still has the default name takes the folder's name.
        if (!self->fileURL_ && self->name_ == defaultName()) self->setName(QFileInfo(folder).fileName());
        self->setHasUnsavedChanges(true);
    });
}

void Workspace::setFileURL(std::optional<QString> path) {
    // Taken again even for the same name: a save puts a new file there.
    heldFile_ = path ? fileIdentity(pathOf(*path)) : std::nullopt;
    // Set before the early return and also when path is nullopt, so projectFolder() still has an
    // answer after the tab loses its file.
    if (fileURL_) formerFile_ = fileURL_;
    if (fileURL_ == path) return;
    fileURL_ = std::move(path);
    emit fileURLChanged();
}

// True only while the path still leads to the file whose identity was last taken; if another file
// has been put there, the identities differ. A missing identity matches nothing.
bool Workspace::holds(const std::optional<FileIdentity>& file) const {
    return file && heldFile_ == file && fileURL_ && fileIdentity(pathOf(*fileURL_)) == file;
}

std::optional<QString> Workspace::projectFolder() const {
    const std::optional<QString>& file = fileURL_ ? fileURL_ : formerFile_;
    if (!file) return std::nullopt;
    return QFileInfo(*file).absolutePath();
}

void Workspace::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    emit nameChanged();
}

void Workspace::setHasUnsavedChanges(bool unsaved) {
    if (hasUnsavedChanges_ == unsaved) return;
    hasUnsavedChanges_ = unsaved;
    emit hasUnsavedChangesChanged();
}

void Workspace::setAutosaveWarning(const QString& text) {
    if (autosaveWarning_ == text) return;
    autosaveWarning_ = text;
    emit autosaveWarningChanged();
}

bool Workspace::isEmpty() const { return !library_->folder() && !editor_->source(); }

bool Workspace::hasEditedPhoto() const { return !book_->allEdits().isEmpty(); }

ProjectFile Workspace::snapshot() const {
    const LibraryModel& lib = *library_;
    ProjectFile p;
    p.version = 1;
    p.name = name_;
    p.folder = lib.folder();
    p.edits = book_->allEdits();
    p.ratings = lib.ratings();
    p.current = lib.current();
    p.showGrid = lib.showGrid();
    p.minRating = lib.minRating();
    p.hidePairs = lib.hidePairedJPEG();
    p.flags = lib.flags();
    p.labels = lib.labels();
    p.snapshots = book_->allSnapshots();
    p.meta = book_->allMetas();
    // Defaults are left out; fill() reads a missing sort as by name and a missing direction as
    // ascending.
    if (lib.sortOrder() != LibrarySort::name) p.sort = lib.sortOrder();
    if (lib.sortDescending()) p.sortDescending = true;
    return p;
}

void Workspace::save(const QString& path) {
    // Brings the editor's pending edit into the book first, since the snapshot takes its edits
    // from there.
    editor_->flushCommit();
    setName(baseName(path));
    const std::uint64_t changes = book_->changeCount();
    // If this throws, the lines below do not run: the unsaved mark, the file path and the autosave
    // copy stay as they were. Only the name has already changed, because the snapshot stores it.
    snapshot().write(pathOf(path));
    savedChangeCount_ = changes;
    setFileURL(path);
    setHasUnsavedChanges(false);
    // Legacy edit files this tab imported are now safe in a project file.
    book_->keepEarlierEdits();
    autosave::remove(*this);
}

namespace autosave {

fs::path folder() {
    fs::path f = EditStore::folder().parent_path() / "Autosave";
    // Made without following a link: one put at "Autosave" leads no copy
    // into the folder it points to.
    if (const std::optional<int> fd = folders::openOwnFolder(f, true); fd && *fd >= 0) ::close(*fd);
    return f;
}

// Named by the tab's id, so each autosave of a tab goes to the same file.
fs::path fileFor(const Workspace& tab) {
    return folder() / (tab.id().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".qfproj");
}

// nullopt means written. 0 is a failure without an error number, so callers must test for a value,
// not for non-zero.
std::optional<int> write(const Workspace& tab) {
    try {
        tab.snapshot().write(fileFor(tab));
        return std::nullopt;
    } catch (const FileError& e) {
        return e.error;
    } catch (...) {
        return 0;
    }
}

void remove(const Workspace& tab) { folders::removeOwnFile(fileFor(tab)); }

bool isAutosaveCopy(const fs::path& path) {
    std::error_code ec;
    // Only the parent is resolved, so a link as the last part is not followed; symlink_status
    // below sees the link itself and the answer is false. The parent must match exactly: a file in
    // a subfolder of "Autosave" does not count.
    fs::path parent = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
    if (ec) return false;
    // A folder reached through a link put at "Autosave" (or above it) is not
    // the copies' folder: nothing there is the program's to delete.
    const std::optional<int> own = folders::openOwnFolder(folder(), false);
    if (own && *own < 0) return false;
    if (own) ::close(*own);
    fs::path mine = fs::weakly_canonical(folder(), ec);
    return !ec && parent == mine && fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace autosave

}  // namespace qf
