// The editor's preset operations: exact apply, switching and removing the
// applied preset, saving looks as presets, and keeping the list in order.
#include <algorithm>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "engine/presets/PresetFit.h"
#include "engine/presets/PresetListImport.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "model/editor/EditorModelInternals.h"
#include "model/library/LibrarySorting.h"
#include "model/presets/PresetLibrary.h"

namespace qf {

namespace {

// The recipe read back from applied-preset bytes; none when they do not read.
std::optional<Adjustments> recipeFrom(const QByteArray& bytes) {
    // Gives nothing for empty bytes; setPresetOn then leaves the current look untouched.
    if (bytes.isEmpty()) return std::nullopt;
    return Adjustments::fromJsonText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// An applied-preset record itself holds whole recipes as bytes. Clearing it before a recipe is
// stored keeps one record from nesting inside another and growing with each apply or switch.
Adjustments withoutRecord(Adjustments recipe) {
    recipe.preset.reset();
    return recipe;
}

QString listNotWritten() { return qfTr("Không ghi được tệp danh sách preset."); }

}  // namespace

const QList<UserPreset>& EditorModel::presets() const { return PresetLibrary::shared().presets(); }

// Takes the whole list, not a single change: callers copy presets(), edit the copy and hand it
// back. On false a message is already set; a caller with a more exact one sets it afterwards.
bool EditorModel::storePresets(const QList<UserPreset>& presets) {
    if (PresetLibrary::shared().setPresets(presets)) return true;
    setMessage(listNotWritten());
    return false;
}

std::optional<PresetReference> EditorModel::openPhotoFingerprint() const {
    if (!source_ || !reportAnalysis_) return std::nullopt;
    // Only a RAW photo gives an as-shot temperature; for other photos the reference is built
    // without one.
    const std::optional<double> kelvin =
        source_->isRAW() ? std::optional<double>(source_->asShotTemperature()) : std::nullopt;
    return PresetReference(reportAnalysis_->stats, source_->info(), kelvin);
}

void EditorModel::applyPreset(const UserPreset& preset) {
    // Starting from the look without the applied preset keeps presets from stacking: applying B
    // over A gives B on the look beneath A.
    const Adjustments base = adjustments_.withoutPreset();
    Adjustments applied = base.taking(usualSettingsGroups(), preset.adjustments);
    // `before` keeps the look to return to when the preset is switched off. `after` stays empty
    // while the preset is on, because the live adjustments are that look.
    applied.preset = AppliedPreset{preset.id, preset.name, true, AppliedPreset::recipeBytes(withoutRecord(base)),
                                   std::nullopt};
    setAdjustments(applied);
}

void EditorModel::applyPresetFitted(const UserPreset& preset) {
    // Any apply makes an adaptive fit still running stale.
    const int ticket = ++presetFitTicket_;
    // The exact apply also serves when there is no photo or analysis to fit against. The ticket
    // has already been raised, so an earlier fit cannot land on top of it.
    if (!preset.adaptive.value_or(false) || !source_ || !reportAnalysis_) {
        applyPreset(preset);
        return;
    }
    const Adjustments start = adjustments_.withoutPreset();
    setMessage(fill(qfTr("Đang áp “%@” và cân chỉnh theo ảnh này…"), {preset.name}));
    // The work gets its own copies and shared pointers, so it reads no editor field while running
    // and the source outlives a change of photo.
    const std::shared_ptr<ImageSource> fitted = source_;
    const PhotoAnalysis analysis = *reportAnalysis_;
    const std::shared_ptr<Pipeline> pipeline = pipeline_;
    const imaging::Context context = context_;
    background<PresetFit::Fit>(
        [preset, fitted, analysis, start, pipeline, context] {
            return PresetFit::fit(preset, *fitted, analysis, start, *pipeline, context);
        },
        [preset, fitted, start, ticket](EditorModel& m, PresetFit::Fit&& fit) {
            // The result is dropped if another photo is open or a newer apply has begun. With
            // ticket 4 running, a second apply makes the counter 5, and the first result fails 4
            // != 5.
            if (m.source_ != fitted || m.presetFitTicket_ != ticket) return;
            Adjustments recipe = std::move(fit.recipe);
            recipe.preset = AppliedPreset{preset.id, preset.name, true,
                                          AppliedPreset::recipeBytes(withoutRecord(start)), std::nullopt};
            m.setAdjustments(recipe);
            m.setMessage(qfTr("Đã áp ") + fit.note);
        });
}

void EditorModel::setAdaptive(const UserPreset& preset, bool on) {
    QList<UserPreset> list = presets();
    // Matched by id, so a renamed preset is still found; one no longer in the list writes nothing.
    const auto it = std::find_if(list.begin(), list.end(), [&](const UserPreset& p) { return p.id == preset.id; });
    if (it == list.end()) return;
    it->adaptive = on;
    storePresets(list);
}

void EditorModel::setPresetOn(bool on) {
    // Switching off twice must do nothing: a second pass would overwrite `after` with the look
    // from before the preset.
    if (!adjustments_.preset || adjustments_.preset->on == on) return;
    AppliedPreset record = *adjustments_.preset;
    if (!on) {
        // Read before anything changes, so unreadable bytes leave both the look and its record as
        // they were.
        auto before = recipeFrom(record.before);
        if (!before) return;
        record.on = false;
        // Keeps the look as it stands now, not as first applied: a slider moved after the apply
        // comes back when the preset is switched on again.
        record.after = AppliedPreset::recipeBytes(withoutRecord(adjustments_));
        before->preset = record;
        setAdjustments(*before);
    } else {
        if (!record.after) return;
        auto after = recipeFrom(*record.after);
        if (!after) return;
        record.on = true;
        record.after.reset();
        after->preset = record;
        setAdjustments(*after);
    }
}

void EditorModel::removePreset() {
    if (!adjustments_.preset) return;
    // Copied first, because the next line drops the record that holds the name.
    const QString name = adjustments_.preset->name;
    setAdjustments(adjustments_.withoutPreset());
    setMessage(fill(qfTr("Đã gỡ preset “%@”. Ctrl+Z để hoàn tác."), {name}));
}

void EditorModel::savePreset(const QString& typedName, bool includeAI) {
    const QString name = trimSpacesAndTabs(typedName);
    if (name.isEmpty()) return;
    // Built on neutral, so settings outside the usual groups do not travel from this photo into
    // the preset.
    const Adjustments look = Adjustments::neutral().taking(usualSettingsGroups(), adjustments_);
    const std::optional<PresetReference> reference = source_ ? openPhotoFingerprint() : std::nullopt;
    const std::optional<PresetRecipe> ai = includeAI ? lastAIRecipe_ : std::nullopt;

    QList<UserPreset> list = presets();
    const auto same = std::find_if(list.begin(), list.end(), [&](const UserPreset& p) { return p.name == name; });
    // Saving under an existing name updates that entry in place, keeping its id, category,
    // adaptive flag and position.
    if (same != list.end()) {
        same->adjustments = look;
        same->reference = reference;
        same->ai = ai;
    } else {
        UserPreset fresh{QUuid::createUuid(), name, look};
        fresh.reference = reference;
        fresh.ai = ai;
        list.push_back(std::move(fresh));
    }
    if (!storePresets(list)) {
        // Replaces the general message storePresets has just set with one naming the preset.
        setMessage(fill(qfTr("Không lưu được preset “%@”: không ghi được tệp danh sách preset."), {name}));
        return;
    }
    setMessage(fill(qfTr("Đã lưu preset “%@”"), {name}) + (ai ? qfTr(" kèm cách chỉnh AI.") : QStringLiteral(".")));
}

void EditorModel::saveFittedPreset(const QString& typedName, const Adjustments& look,
                                   const PresetReference& reference, const UserPreset& from) {
    const QString name = trimSpacesAndTabs(typedName);
    if (name.isEmpty()) return;
    UserPreset fresh{QUuid::createUuid(), name, Adjustments::neutral().taking(usualSettingsGroups(), look)};
    fresh.reference = reference;
    fresh.category = from.category;

    QList<UserPreset> list = presets();
    const auto same = std::find_if(list.begin(), list.end(), [&](const UserPreset& p) { return p.name == name; });
    if (same != list.end()) {
        // The whole entry is replaced, so the old id is carried over first; applied records naming
        // that id still match. The category comes from `from`, not from the replaced entry.
        fresh.id = same->id;
        *same = std::move(fresh);
    } else {
        list.push_back(std::move(fresh));
    }
    if (!storePresets(list)) {
        setMessage(fill(qfTr("Không lưu được preset “%@”: không ghi được tệp danh sách preset."), {name}));
        return;
    }
    setMessage(fill(qfTr("Đã lưu preset “%@”."), {name}));
}

QStringList EditorModel::presetCategories() const {
    const QString other = UserPreset::otherCategory();
    const QString own = UserPreset::ownCategory();
    QStringList named;
    bool hasOther = false, hasOwn = false;
    for (const UserPreset& p : presets()) {
        const QString shown = p.shownCategory();
        if (shown == other)
            hasOther = true;
        else if (shown == own)
            hasOwn = true;
        else if (!named.contains(shown))
            named.push_back(shown);
    }
    // Only the named categories are sorted; the two built-in ones follow if used. Presets shown
    // under own, B, other, A, B give A, B, other, own.
    const NameOrder order;
    std::stable_sort(named.begin(), named.end(),
                     [&](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
    if (hasOther) named.push_back(other);
    if (hasOwn) named.push_back(own);
    return named;
}

void EditorModel::movePreset(const UserPreset& preset, const QString& category) {
    QList<UserPreset> list = presets();
    const auto it = std::find_if(list.begin(), list.end(), [&](const UserPreset& p) { return p.id == preset.id; });
    if (it == list.end()) return;
    const QString trimmed = trimSpacesAndTabs(category);
    // A blank name clears the category instead of storing empty text.
    it->category = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    storePresets(list);
}

void EditorModel::renameCategory(const QString& oldName, const QString& newName) {
    const QString trimmed = trimSpacesAndTabs(newName);
    if (trimmed.isEmpty() || trimmed == oldName) return;
    QList<UserPreset> list = presets();
    // Compares the category as shown, not the stored field. Renaming to a name already in use
    // merges the two groups.
    for (UserPreset& p : list)
        if (p.shownCategory() == oldName) p.category = trimmed;
    storePresets(list);
}

void EditorModel::deletePreset(const UserPreset& preset) {
    QList<UserPreset> list = presets();
    // Only the list changes; a look already applied from this preset stays on the photo.
    list.removeIf([&](const UserPreset& p) { return p.id == preset.id; });
    storePresets(list);
}

QString EditorModel::importPresets(const QStringList& paths) {
    PresetImport::ListOutcome outcome = PresetImport::intoList(presets(), paths);
    if (!outcome.foundFiles) return outcome.status;
    // Bypasses storePresets because the outcome is returned as text: a failed write is added to
    // the import's status rather than set as the editor's message.
    if (!PresetLibrary::shared().setPresets(outcome.presets)) outcome.status += u' ' + listNotWritten();
    return outcome.status;
}

}  // namespace qf
