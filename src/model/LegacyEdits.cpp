#include "model/LegacyEdits.h"

#include <system_error>

#include <unistd.h>

#include "core/AppFolders.h"
#include "core/Sha256.h"
#include "model/PhotoKey.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// Made without following a link put in the data folder; a failure shows
// later, when a file is read or moved.
fs::path ensured(fs::path folder) {
    if (const std::optional<int> fd = folders::openOwnFolder(folder, true); fd && *fd >= 0) ::close(*fd);
    return folder;
}

// "<stem> (n).json" for the first n from 2 that names nothing yet.
fs::path freeNumberedName(const fs::path& taken) {
    const std::string stem = taken.stem().string();
    const std::string extension = taken.extension().string();
    for (int n = 2;; ++n) {
        fs::path candidate = taken.parent_path() / (stem + " (" + std::to_string(n) + ")" + extension);
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return candidate;
        if (ec || n > 100000) return {};
    }
}

}  // namespace

fs::path EditStore::folder() { return ensured(folders::appData() / "Edits"); }

fs::path EditStore::retiredFolder() { return ensured(folders::appData() / "Edits (da chuyen vao du an)"); }

fs::path EditStore::file(const QString& photoPath) {
    const QByteArray key = photoKey(photoPath).toUtf8();
    return folder() / (sha256Hex(std::string_view(key.constData(), static_cast<size_t>(key.size()))) + ".json");
}

void EditStore::retire(const QString& photoPath) {
    const fs::path source = file(photoPath);
    std::error_code ec;
    if (!fs::exists(source, ec)) return;
    fs::path destination = retiredFolder() / source.filename();
    if (fs::exists(destination, ec)) {
        // The older retired copy may be the only copy of an import whose project
        // was never saved: keep it under a free numbered name.
        const fs::path aside = freeNumberedName(destination);
        if (aside.empty()) return;
        fs::rename(destination, aside, ec);
        if (ec) destination = aside;  // could not move the older one: retire the new one beside it
    }
    fs::rename(source, destination, ec);  // on failure the file stays where it was
}

bool EditStore::unretire(const QString& photoPath) {
    const fs::path target = file(photoPath);
    const fs::path retired = retiredFolder() / target.filename();
    std::error_code ec;
    if (!fs::exists(retired, ec) || fs::exists(target, ec)) return false;
    fs::rename(retired, target, ec);
    return !ec;
}

}  // namespace qf
