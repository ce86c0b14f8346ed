/*
 * Builds the question for a donor photo and passes it to the installed chooser, reducing each way
 * of getting no file to an empty optional.
 */
#include "model/editor/DonorChooser.h"

#include <QFileInfo>

#include "core/Localization.h"
#include "imaging/PhotoFileTypes.h"
#include "model/editor/EditorModel.h"

namespace qf {

DonorRequest donorRequest(const QString& photoPath) {
    DonorRequest r;
    // For an empty path QFileInfo would give the current directory, so the folder is left empty
    // instead.
    if (!photoPath.isEmpty()) r.folder = QFileInfo(photoPath).absolutePath();
    r.message = qfTr("Chọn tấm chụp cùng loạt có mắt mở");
    for (const std::string& e : imaging::photoExtensions()) r.extensions << QString::fromStdString(e);
    return r;
}

std::optional<QString> EditorModel::chooseDonor() {
    if (!donorChooser_) return std::nullopt;
    const std::optional<QString> chosen = donorChooser_(donorRequest(source_ ? photoPath() : QString()));
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return chosen;
}

}  // namespace qf
