// The library's preset operations: one preset applied exactly to many photos,
// and the report a batch preset run leaves.
#include "core/Localization.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/presets/PresetBatchRun.h"

namespace qf {

void LibraryModel::applyPreset(const UserPreset& preset, const QStringList& paths) {
    EditBook& book = editor_.book();
    for (const QString& path : paths) {
        if (isOpenInEditor(path)) {
            editor_.applyPreset(preset);
            continue;
        }
        // One step under the book's lock: a batch worker writing this photo
        // meanwhile cannot slip between the read and the write.
        const Adjustments applied = book.update(path, [&](const std::optional<Adjustments>& stored) {
            Adjustments base = stored.value_or(Adjustments::neutral()).withoutPreset();
            base.preset.reset();
            Adjustments out = base.taking(usualSettingsGroups(), preset.adjustments);
            out.preset = AppliedPreset{preset.id, preset.name, true, AppliedPreset::recipeBytes(base), std::nullopt};
            return out;
        });
        markEdited(path, true);
        renderThumb(path, applied);
    }
    editor_.setMessage(
        fill(qfTr("Đã áp “%@” cho %n ảnh.", nullptr, int(paths.size())), {preset.name}));
}

bool LibraryModel::passesReview(const QString& path) const {
    return !review_ || !review_->onlyThese || review_->reasons.contains(path);
}

void LibraryModel::setPresetRun(std::shared_ptr<PresetBatchRun> run) {
    if (presetRun_ == run) return;
    presetRun_ = std::move(run);
    emit presetRunChanged();
}

void LibraryModel::storedByWorker(const QString& path, const Adjustments& recipe) {
    const bool isEdited = !(recipe == Adjustments::neutral());
    markEdited(path, isEdited);
    // The open photo takes the book's recipe as an undo step, so the editor's
    // next commit cannot write its older recipe over the worker's.
    if (isOpenInEditor(path))
        editor_.reloadFromBook();
    else if (isEdited)
        renderThumb(path, recipe);
    else
        setEditedThumb(path, QImage());
}

LentTools LibraryModel::lentTools() const {
    return LentTools{services_.book, services_.pipeline, services_.context, closing_};
}

void LibraryModel::setReview(const std::optional<PresetReview>& review) {
    if (review_ == review) return;
    review_ = review;
    emit reviewChanged();
}

}  // namespace qf
