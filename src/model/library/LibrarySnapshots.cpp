// Applying a snapshot to other photos (the history panel's apply item).
#include "core/Localization.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"

namespace qf {

void LibraryModel::applySnapshot(const EditSnapshot& snapshot, const QStringList& paths, const SettingsGroups& groups) {
    EditBook& book = editor_.book();
    int applied = 0;
    for (const QString& path : paths) {
        // The photo being edited is never among them: its recipe is the editor's.
        if (isOpenInEditor(path)) continue;
        const Adjustments before = book.load(path).value_or(Adjustments::neutral());
        const Adjustments after = before.taking(groups, snapshot.adjustments);
        ++applied;
        if (after == before) continue;
        book.save(after, path);
        markEdited(path, !(after == Adjustments::neutral()));
        renderThumb(path, after);
    }
    editor_.setMessage(fill(qfTr("Đã áp bản “%@” cho %n ảnh.", nullptr, int(applied)), {snapshot.name}));
}

}  // namespace qf
