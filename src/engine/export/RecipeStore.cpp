#include "engine/export/RecipeStore.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/KeptAside.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

struct ReadList {
    QList<ExportRecipe> recipes;
    bool complete = false;  // every byte of the file is in `recipes`
};

ReadList readList(const std::string& text) {
    ReadList out;
    const auto j = json::parse(text);
    if (!j || !j->is_array()) return out;
    out.complete = true;
    for (const json::Json& entry : *j) {
        if (auto recipe = ExportRecipe::fromJson(entry))
            out.recipes.push_back(std::move(*recipe));
        else
            out.complete = false;
    }
    return out;
}

// The file's bytes; nullopt when it cannot be read or is too large to be a list.
std::optional<std::string> readStored(const fs::path& path) {
    std::error_code ec;
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > RecipeStore::maxFileBytes)
        return std::nullopt;
    return tryReadFile(path);
}

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

fs::path RecipeStore::file() { return folders::appData() / fileName; }

QList<ExportRecipe> RecipeStore::load() { return load(file()); }

QList<ExportRecipe> RecipeStore::load(const fs::path& path) {
    const auto text = readStored(path);
    if (!text) return ExportRecipe::defaults();
    ReadList read = readList(*text);
    return read.recipes.isEmpty() ? ExportRecipe::defaults() : read.recipes;
}

bool RecipeStore::save(const QList<ExportRecipe>& recipes) { return save(recipes, file()); }

bool RecipeStore::save(const QList<ExportRecipe>& recipes, const fs::path& path) {
    std::string text;
    try {
        json::Json list = json::Json::array();
        for (const ExportRecipe& r : recipes) list.push_back(r.toJson());
        text = json::dumpCompact(list);
    } catch (const std::exception&) {
        return false;  // a non-finite number: the old file stays
    }
    try {
        // Without the copy of what did not read, the list is not replaced; a
        // file that is there but cannot be read is never replaced.
        const auto old = readStored(path);
        std::error_code ec;
        if (!old && fs::exists(fs::symlink_status(path, ec))) return false;
        if (old && !isBlank(*old) && !readList(*old).complete) keptAside::write(path, *old);
        writeFileAtomically(path, text);
    } catch (const std::exception&) {
        return false;  // the old file stays
    }
    return true;
}

}  // namespace qf
