#include "engine/presets/PresetStore.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/KeptAside.h"

namespace qf::PresetStore {

namespace fs = std::filesystem;

namespace {

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

Loaded readList(const std::string& text) {
    Loaded out;
    const auto j = json::parse(text);
    if (!j || !j->is_array()) {
        out.complete = isBlank(text);
        return out;
    }
    for (const json::Json& entry : *j) {
        if (auto preset = UserPreset::fromJson(entry))
            out.presets.push_back(std::move(*preset));
        else
            out.complete = false;
    }
    return out;
}

}  // namespace

fs::path file() { return folders::appData() / fileName; }

Loaded load(const fs::path& path) {
    const auto text = tryReadFile(path);
    if (!text) {
        std::error_code ec;
        // A file that is there but cannot be read is not an empty list.
        return {{}, !fs::exists(path, ec)};
    }
    return readList(*text);
}

bool save(const QList<UserPreset>& presets, const fs::path& path) {
    std::string text;
    try {
        json::Json list = json::Json::array();
        for (const UserPreset& p : presets) list.push_back(p.toJson());
        text = json::dumpCompact(list);
    } catch (const std::exception&) {
        return false;  // a number that is not finite: the old file stays
    }
    try {
        // Without the copy of what did not read, the list is not replaced; a
        // file that is there but cannot be read is never replaced.
        const auto old = tryReadFile(path);
        std::error_code ec;
        if (!old && fs::exists(path, ec)) return false;
        if (old && !readList(*old).complete)
            keptAside::write(path, *old);
        writeFileAtomically(path, text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qf::PresetStore
