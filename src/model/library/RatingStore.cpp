#include "model/library/RatingStore.h"

#include <system_error>

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/Json.h"

namespace qf::RatingStore {

namespace fs = std::filesystem;

namespace {

std::optional<QHash<QString, int>> read(const fs::path& file) {
    const std::optional<std::string> text = tryReadFile(file);
    if (!text) return std::nullopt;
    const std::optional<json::Json> doc = json::parse(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    QHash<QString, int> out;
    for (const auto& [path, stars] : doc->items()) {
        const std::optional<int> value = json::as<int>(stars);
        if (!value) return std::nullopt;  // one entry that is not a whole number: not a ratings file
        out.insert(QString::fromStdString(path), *value);
    }
    return out;
}

}  // namespace

fs::path filePath(const fs::path& appData) { return appData / "Ratings.json"; }
fs::path filePath() { return filePath(folders::appData()); }

QHash<QString, int> load(const fs::path& file) { return read(file).value_or(QHash<QString, int>{}); }

void save(const QHash<QString, int>& ratings, const fs::path& file) {
    json::Json object = json::Json::object();
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it) object[it.key().toStdString()] = it.value();
    try {
        writeFileAtomically(file, json::dumpCompact(object));
    } catch (const std::exception&) {
        // The old file stays as it was; the ratings are in the project already.
    }
}

void retire(const QStringList& paths, const fs::path& file) {
    if (paths.isEmpty()) return;
    const fs::path backup = file.parent_path() / "Ratings (sao luu).json";
    std::error_code ec;
    if (!fs::exists(backup, ec)) fs::copy_file(file, backup, ec);  // a failed copy does not stop retiring
    std::optional<QHash<QString, int>> ratings = read(file);
    if (!ratings) return;  // never overwrite a file we cannot read with less
    for (const QString& path : paths) ratings->remove(path);
    save(*ratings, file);
}

QStringList takeOver(const QStringList& photoPaths, const QHash<QString, int>& legacy, QHash<QString, int>& ratings) {
    QStringList taken;
    for (const QString& path : photoPaths) {
        const auto it = legacy.constFind(path);
        if (it == legacy.constEnd()) continue;
        if (!ratings.contains(path)) ratings.insert(path, *it);
        taken.append(path);
    }
    return taken;
}

}  // namespace qf::RatingStore
