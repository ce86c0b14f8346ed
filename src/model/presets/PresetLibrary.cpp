/*
 * Holds the presets in memory, with PresetStore loading and saving them and a signal announcing
 * changes.
 */
#include "model/presets/PresetLibrary.h"

#include <QCoreApplication>

#include "engine/presets/PresetStore.h"

namespace qf {

PresetLibrary& PresetLibrary::shared() {
    // The application object existing at the first call becomes the parent and deletes the list.
    static PresetLibrary* library = new PresetLibrary(PresetStore::file(), QCoreApplication::instance());
    return *library;
}

PresetLibrary::PresetLibrary(std::filesystem::path file, QObject* parent) : QObject(parent), file_(std::move(file)) {
    presets_ = PresetStore::load(file_).presets;
}

bool PresetLibrary::setPresets(const QList<UserPreset>& presets) {
    const bool changed = !(presets_ == presets);
    presets_ = presets;
    // Saved even when unchanged, so passing the same list again retries a failed write.
    const bool saved = PresetStore::save(presets_, file_);
    if (changed) emit presetsChanged();
    return saved;
}

void PresetLibrary::reload() {
    presets_ = PresetStore::load(file_).presets;
    emit presetsChanged();
}

}  // namespace qf
