// The library's preset operations: one preset applied exactly to many photos,
// and the report a batch preset run leaves.
#include "core/Localization.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"

namespace qf {

void LibraryModel::applyPreset(const UserPreset& preset, const QStringList& paths) {
    EditBook& book = editor_.book();
    for (const QString& path : paths) {
        if (isOpenInEditor(path)) {
            editor_.applyPreset(preset);
            continue;
        }
        const Adjustments base = book.load(path).value_or(Adjustments::neutral()).withoutPreset();
        Adjustments applied = base.taking(usualSettingsGroups(), preset.adjustments);
        Adjustments before = base;
        before.preset.reset();
        applied.preset = AppliedPreset{preset.id, preset.name, true, AppliedPreset::recipeBytes(before), std::nullopt};
        book.save(applied, path);
        markEdited(path, true);
        renderThumb(path, applied);
    }
    editor_.setMessage(
        fill(qfTr("Đã áp “%@” cho %lld ảnh."), {preset.name, formatInteger(paths.size())}));
}

bool LibraryModel::passesReview(const QString& path) const {
    return !review_ || !review_->onlyThese || review_->reasons.contains(path);
}

void LibraryModel::setReview(const std::optional<PresetReview>& review) {
    if (review_ == review) return;
    review_ = review;
    emit reviewChanged();
}

}  // namespace qf
