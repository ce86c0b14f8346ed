#pragma once
// The user's presets, kept as one compact JSON array in "Presets.json" in the
// application data folder, in list order.
//
// One preset that does not read costs only itself, never the user's whole
// list. Before a save replaces a file that did not read completely, its bytes
// are kept beside it in "Presets.unreadable.json" (a dated name when that is
// taken, see KeptAside.h), so what was dropped can still be recovered.
//
// Any thread, but the program reads and writes it through the one shared
// list of the main thread (PresetLibrary), never from two places.
#include <QList>

#include <filesystem>

#include "engine/presets/UserPreset.h"

namespace qf::PresetStore {

inline constexpr const char* fileName = "Presets.json";
// The first kept copy; later ones get dated names.
inline constexpr const char* unreadableFileName = "Presets.unreadable.json";

// The file in the application data folder.
std::filesystem::path file();

struct Loaded {
    QList<UserPreset> presets;  // the entries that read, in file order
    bool complete = true;       // false: something in the file did not read
};

// Missing file: an empty, complete list. Never fails, never writes.
Loaded load(const std::filesystem::path& path);

// Writes the whole list atomically; false when it could not be encoded (a
// number that is not finite) or written, and the old file stays.
bool save(const QList<UserPreset>& presets, const std::filesystem::path& path);

}  // namespace qf::PresetStore
