#pragma once
// The user's export recipes, kept as a compact JSON array in
// "ExportRecipes.json" in the application data folder. Nothing is cached: the
// file is the only copy. Load and save run on the main thread (the recipe
// sheet and the export menu).
//
// One recipe that does not read (a missing key, a wrong value, an entry
// written by a later version) costs only that recipe, never the user's whole
// list. Before a save replaces a file that did not read completely, its
// bytes are kept beside it in "ExportRecipes.unreadable.json" (a dated name
// when that is taken, see KeptAside.h), so what was dropped can still be
// recovered. A file that is there but cannot be read is never replaced; nor is
// one larger than any list of recipes (8 MB, as a recipe file): it is not
// read at all, since parsing hundreds of megabytes costs gigabytes of memory.
#include <QList>

#include <cstdint>
#include <filesystem>

#include "engine/export/ExportRecipe.h"

namespace qf {

struct RecipeStore {
    static constexpr const char* fileName = "ExportRecipes.json";
    static constexpr const char* unreadableFileName = "ExportRecipes.unreadable.json";  // the first kept copy
    static constexpr std::uintmax_t maxFileBytes = 8u << 20;

    // The file in the application data folder.
    static std::filesystem::path file();

    // The stored recipes in list order, leaving out those that do not read.
    // The built-in recipes when the file is missing, unreadable, not a JSON
    // array, or holds no recipe that reads. Never fails, never writes.
    static QList<ExportRecipe> load();
    static QList<ExportRecipe> load(const std::filesystem::path& file);

    // Writes the list atomically, compact, in list order. False when encoding
    // or writing failed; the old file then stays as it was, and the caller
    // tells the person (the recipe sheet stays open rather than lose edits).
    [[nodiscard]] static bool save(const QList<ExportRecipe>& recipes);
    [[nodiscard]] static bool save(const QList<ExportRecipe>& recipes, const std::filesystem::path& file);
};

}  // namespace qf
