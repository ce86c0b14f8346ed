// The open photo's descriptive metadata, read from and written to the tab's
// edit book as one record.
#include "core/Settings.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/meta/MetaBatch.h"

namespace qf {

PhotoMeta EditorModel::meta() const {
    const QString path = photoPath();
    return path.isEmpty() ? PhotoMeta{} : book().meta(path);
}

void EditorModel::setMeta(const PhotoMeta& record) {
    const QString path = photoPath();
    if (path.isEmpty()) return;
    book().setMeta(record, path);
    if (!record.creator.isEmpty()) Settings::shared().setString(QString::fromLatin1(MetaBatch::lastCreatorKey), record.creator);
    setMetaTick(metaTick() + 1);
}

}  // namespace qf
