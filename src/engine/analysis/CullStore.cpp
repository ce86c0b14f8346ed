/*
 * Turns culling verdicts into records keyed by photo path and back, leaving the file handling to
 * RecordFile.
 */
#include "engine/analysis/CullStore.h"

#include "core/AppFolders.h"
#include "engine/analysis/RecordFile.h"

namespace qf::CullStore {

std::filesystem::path file() { return folders::appData() / "Cull.json"; }

QHash<QString, CullInfo> load() {
    QHash<QString, CullInfo> out;
    for (const auto& [path, record] : RecordFile::read(file()))
        if (auto info = CullInfo::fromJson(json::Json(record))) out.insert(QString::fromStdString(path), *info);
    return out;
}

RecordFile::Saved save(const QHash<QString, CullInfo>& verdicts) {
    std::map<std::string, json::OrderedJson> records;
    try {
        for (auto it = verdicts.begin(); it != verdicts.end(); ++it) records[it.key().toStdString()] = it->toJson();
    } catch (const json::NonFiniteNumber&) {
        // One score that is not finite abandons the whole save before the file is touched, and a
        // default result is returned.
        return {};
    }
    return RecordFile::save(file(), records);
}

}  // namespace qf::CullStore
