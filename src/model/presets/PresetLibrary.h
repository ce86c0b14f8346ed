#pragma once
// The user's presets as one list for the whole process. Every tab's editor
// reads and changes this list, so a preset saved in one tab is in every other
// one, and no tab can write an older copy of the list over a newer one.
//
// Main thread only. The list is read from "Presets.json" when first asked
// for; each change is written back at once.
#include <QList>
#include <QObject>

#include <filesystem>

#include "engine/presets/UserPreset.h"

namespace qf {

class PresetLibrary : public QObject {
    Q_OBJECT
public:
    // The process's list, over PresetStore::file().
    static PresetLibrary& shared();
    // A list over another file (tests).
    explicit PresetLibrary(std::filesystem::path file, QObject* parent = nullptr);

    const QList<UserPreset>& presets() const { return presets_; }
    // Replaces the list and writes it; false when the file could not be
    // written (the list in memory is the new one all the same).
    bool setPresets(const QList<UserPreset>& presets);
    // Reads the file again, dropping the list in memory.
    void reload();
    const std::filesystem::path& file() const { return file_; }

signals:
    void presetsChanged();

private:
    std::filesystem::path file_;
    QList<UserPreset> presets_;
};

}  // namespace qf
