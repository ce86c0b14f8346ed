/*
 * Collects the rejected photos and the files paired with them, hands them one at a time to a
 * mover, and clears what the folder model holds about those that went. No state is kept between
 * calls, so the caller carries the results from one step to the next. The next photo has to be
 * picked from the visible list before the moved items are taken out of it.
 */
#include "model/library/RejectedTrash.h"

#include <QFile>

#include "core/Localization.h"

namespace qf {

namespace {

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

}  // namespace

void moveToDesktopTrash(const QString& path) {
    if (!QFile::moveToTrash(path)) throw TrashError("the Trash did not take " + path.toStdString());
}

// The mover comes from the caller and may throw anything, hence the catch-all. A repeated path
// goes to the mover again; only the moved list drops repeats.
TrashOutcome moveFilesToTrash(const QStringList& paths, const TrashMover& mover) {
    TrashOutcome out;
    QSet<QString> moved;
    for (const QString& path : paths) {
        try {
            mover(path);
            if (!moved.contains(path)) {
                moved.insert(path);
                out.moved.append(path);
            }
        } catch (...) {
            out.failed.append(fileNameOf(path));
        }
    }
    return out;
}

// RAW keys are gathered in a first pass because a companion may stand before its RAW file in the
// list. With A.RAW and B.JPG rejected and A.JPG unflagged, the result is A.RAW, B.JPG, A.JPG. A
// rejected JPG does not pull in its RAW file.
QStringList rejectedFiles(const QList<LibraryItem>& items, const PhotoMarks& marks) {
    QStringList out;
    QSet<QString> rejectedRawKeys;
    for (const LibraryItem& item : items) {
        if (marks.flag(item.path) != PhotoFlag::rejected) continue;
        out.append(item.path);
        if (item.isRAW) rejectedRawKeys.insert(item.pairKey());
    }
    if (rejectedRawKeys.isEmpty()) return out;
    for (const LibraryItem& item : items) {
        // Rejected files were listed by the first pass; skipping them keeps a path from appearing
        // twice.
        if (item.isRAW || marks.flag(item.path) == PhotoFlag::rejected) continue;
        if (rejectedRawKeys.contains(item.pairKey())) out.append(item.path);
    }
    return out;
}

TrashQuestion trashQuestion(qsizetype rejected, qsizetype companions) {
    TrashQuestion q;
    q.message = qfTr("Đưa %n ảnh bị loại vào Thùng rác?", nullptr, int(rejected));
    // The desktop's Trash, not a particular make of computer.
    q.informative = qfTr("Các tệp được chuyển vào Thùng rác, vẫn lấy lại được cho tới khi dọn Thùng rác.");
    if (companions > 0)
        q.informative += u' ' + fill(qfTr("Gồm cả %lld tệp JPG chụp kèm ảnh RAW."), {formatInteger(companions)});
    q.confirm = qfTr("Đưa vào Thùng rác");
    q.cancel = qfTr("Hủy");
    return q;
}

// With seven failures the text counts 7 but names five.
QString trashReport(qsizetype moved, const QStringList& failed) {
    if (failed.isEmpty()) return fill(qfTr("Đã đưa %lld tệp vào Thùng rác."), {formatInteger(moved)});
    return fill(qfTr("Đã đưa %lld tệp vào Thùng rác; %lld tệp không chuyển được: "),
                {formatInteger(moved), formatInteger(failed.size())}) +
           failed.mid(0, 5).join(QStringLiteral(", "));
}

// For visible A, B, C, D with B current: moving B and C gives D, moving B, C and D gives A. A
// current photo that was not moved is returned itself.
std::optional<QString> nextCurrentAfterTrash(const QList<LibraryItem>& visible, const QString& current,
                                             const QSet<QString>& moved) {
    qsizetype start = visible.size();
    for (qsizetype i = 0; i < visible.size(); ++i) {
        if (visible[i].path == current) {
            start = i;
            break;
        }
    }
    for (qsizetype i = start; i < visible.size(); ++i)
        if (!moved.contains(visible[i].path)) return visible[i].path;
    for (qsizetype i = visible.size() - 1; i >= 0; --i)
        if (!moved.contains(visible[i].path)) return visible[i].path;
    return std::nullopt;
}

// The moved set must be a separate object from the sets edited here, since it is walked while they
// shrink.
void removeTrashed(const QSet<QString>& moved, QList<LibraryItem>& items, QSet<QString>& pairedJPEGs,
                   QSet<QString>& selection, QSet<QString>& edited, PhotoMarks& marks,
                   CaptureTimes& captureTimes) {
    items.removeIf([&](const LibraryItem& item) { return moved.contains(item.path); });
    for (const QString& path : moved) {
        pairedJPEGs.remove(path);
        selection.remove(path);
        edited.remove(path);
        captureTimes.remove(path);
    }
    marks.forget(moved);
}

}  // namespace qf
