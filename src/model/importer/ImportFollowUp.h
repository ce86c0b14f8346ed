#pragma once
// What "Mở ảnh vừa nhập" does after an import: opens the first folder written
// in a tab, gives every imported photo the chosen metadata template (empty
// fields only) and the event name, and applies the chosen develop preset.
//
// A photo that already carries an edit keeps it: the preset reaches only
// photos without a recipe or with the neutral one (a card imported twice
// finds its photos already in the store, perhaps already edited).
// Main thread only.
#include <QStringList>

#include <filesystem>

#include "model/importer/ImportSettings.h"

namespace qf {

class MetaStore;
class WorkspaceManager;

struct ImportResult {
    QStringList folders;       // in order of first use
    QStringList destinations;  // every photo copied or found present
};

// Nothing when no folder was written. `presets` is the develop preset file.
void openImported(const ImportResult& result, const ImportSettings& settings, WorkspaceManager& manager,
                  MetaStore& templates, const std::filesystem::path& presets);

}  // namespace qf
