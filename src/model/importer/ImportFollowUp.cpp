/*
 * Carries the outcome of an import into the edit book: metadata goes to every destination first,
 * then the chosen develop preset to the photos still unedited. The first folder is opened before
 * the current tab is taken, and that tab's book serves the photos of all folders. The preset takes
 * two paths from there: photos of the open folder go to the library model in one call, the others
 * are saved straight into the book.
 */
#include "model/importer/ImportFollowUp.h"

#include <QFileInfo>

#include <algorithm>

#include "engine/presets/PresetStore.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/meta/MetaStore.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "recipe/AppliedPreset.h"
#include "recipe/SettingsGroup.h"

namespace qf {

namespace {

// The template fills what the photo leaves empty; keywords are merged, the photo's first.
PhotoMeta filledFrom(PhotoMeta record, const PhotoMeta& preset) {
    for (const MetaFieldInfo& field : PhotoMeta::fields())
        if (!(preset.*field.key).isEmpty() && (record.*field.key).isEmpty()) record.*field.key = preset.*field.key;
    if (!preset.keywords.isEmpty())
        record.keywords = PhotoMeta::keywordsFrom((record.keywords + preset.keywords).join(QLatin1Char(',')));
    return record;
}

// A stored recipe equal to the neutral one counts as no edit, so a photo set back to neutral can
// still take the preset.
bool unedited(const EditBook& book, const QString& path) {
    const auto stored = book.load(path);
    return !stored || *stored == Adjustments::neutral();
}

}  // namespace

void openImported(const ImportResult& result, const ImportSettings& settings, WorkspaceManager& manager,
                  MetaStore& templates, const std::filesystem::path& presets) {
    if (result.folders.isEmpty()) return;
    const QString first = result.folders.first();
    manager.openPhotos(first);
    Workspace& tab = manager.current();
    EditBook& book = tab.book();
    const QString event = settings.event.trimmed();
    const std::optional<MetaPreset> preset = templates.preset(settings.metaPresetID);

    for (const QString& path : result.destinations) {
        PhotoMeta record = book.meta(path);
        // The template goes before the typed event, so an event it supplies wins; the typed one
        // fills the field only when photo and template both leave it empty.
        if (preset) record = filledFrom(record, preset->meta);
        if (record.event.isEmpty() && !event.isEmpty()) record.event = event;
        book.setMeta(record, path);
    }

    if (settings.developPresetID) {
        const QList<UserPreset> list = PresetStore::load(presets).presets;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const UserPreset& p) { return p.id == *settings.developPresetID; });
        // An id that is not in the preset file leaves the recipes as they are; the metadata is
        // already written by then.
        if (it != list.end()) {
            QStringList shown;
            for (const QString& path : result.destinations) {
                if (!unedited(book, path)) continue;
                // For /p/day/a.jpg absolutePath() gives /p/day, the form absoluteFilePath() gives
                // the folder itself. The comparison is of text, with no links resolved.
                if (QFileInfo(path).absolutePath() == QFileInfo(first).absoluteFilePath()) {
                    shown << path;
                    continue;
                }
                // Photos in the other folders: written into the book directly.
                Adjustments recipe = Adjustments::neutral().taking(usualSettingsGroups(), it->adjustments);
                recipe.preset = AppliedPreset{it->id, it->name, true, AppliedPreset::recipeBytes(Adjustments::neutral()),
                                              std::nullopt};
                book.saveIfUnedited(recipe, path);
            }
            if (!shown.isEmpty()) tab.library().applyPreset(*it, shown);
        }
    }
    tab.editor().setMetaTick(tab.editor().metaTick() + 1);
}

}  // namespace qf
