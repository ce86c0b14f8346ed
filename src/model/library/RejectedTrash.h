#pragma once
// Clearing rejected photos out of the folder into the Trash. Nothing is ever
// deleted outright: every file goes through a mover, by default the desktop's
// Trash (freedesktop.org Trash, through QFile::moveToTrash), from where the
// user can restore it until the Trash is emptied. Tests and other callers
// plug in their own mover.
//
// The library model glues these pieces: it collects rejectedFiles(), asks
// with trashQuestion(), moves with moveFilesToTrash(), updates its state with
// nextCurrentAfterTrash() and removeTrashed(), and shows trashReport().
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

#include "model/library/LibraryFacts.h"
#include "model/library/LibraryItem.h"
#include "model/library/PhotoMarks.h"

namespace qf {

struct TrashError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Moves one file to the Trash; throws when it cannot.
using TrashMover = std::function<void(const QString& path)>;

// The desktop Trash. Throws TrashError when the file is missing or no Trash
// can take it (the file then stays where it is).
void moveToDesktopTrash(const QString& path);

struct TrashOutcome {
    QList<QString> moved;   // distinct paths moved, in input order
    QStringList failed;     // file names of the paths whose move failed, in input order
    friend bool operator==(const TrashOutcome&, const TrashOutcome&) = default;
};

// Tries every path in order; a failure does not stop the others.
TrashOutcome moveFilesToTrash(const QStringList& paths, const TrashMover& mover = moveToDesktopTrash);

// What "move rejected photos to the Trash" would move: every photo flagged
// rejected, in folder order, then the non-RAW files shot with a rejected RAW
// file (same base name, exact text) that are not rejected themselves, in
// folder order, whatever their own flag. All photos count, filtered or not.
QStringList rejectedFiles(const QList<LibraryItem>& items, const PhotoMarks& marks);

struct TrashQuestion {
    QString message;       // "Đưa 3 ảnh bị loại vào Thùng rác?"
    QString informative;   // where the files go, and the companion count when there are any
    QString confirm;       // the default button
    QString cancel;
};
TrashQuestion trashQuestion(qsizetype rejected, qsizetype companions);

// The status line after moving: the count moved, and the count and the first
// five names of the files that failed.
QString trashReport(qsizetype moved, const QStringList& failed);

// The photo to show once the current one went to the Trash: the first photo
// at or after its place in the visible list (taken before removal) that
// stayed, else the last one before that stayed, else none. A current photo
// that was not visible counts as placed after the end.
std::optional<QString> nextCurrentAfterTrash(const QList<LibraryItem>& visible, const QString& current,
                                             const QSet<QString>& moved);

// Takes moved photos out of the folder list (the others keep their order),
// the pairs, the selection, the edited set, the marks and the capture times.
// Edits, snapshots and metadata stay in the edit book under the old path.
void removeTrashed(const QSet<QString>& moved, QList<LibraryItem>& items, QSet<QString>& pairedJPEGs,
                   QSet<QString>& selection, QSet<QString>& edited, PhotoMarks& marks,
                   CaptureTimes& captureTimes);

}  // namespace qf
