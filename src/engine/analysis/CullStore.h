#pragma once
// Cull.json in the application data folder: every culling verdict by photo
// path, shared by all tabs (RecordFile.h says how reads and saves stay safe).
#include <QHash>
#include <QString>

#include <filesystem>

#include "engine/analysis/Culling.h"
#include "engine/analysis/RecordFile.h"

namespace qf::CullStore {

std::filesystem::path file();

// The stored verdicts; unreadable records are left out.
QHash<QString, CullInfo> load();

// Lays the verdicts over the stored ones and writes the file. On any failure
// the file stays as it was; a stored file that cannot be read is never
// replaced (the result says so).
RecordFile::Saved save(const QHash<QString, CullInfo>& verdicts);

}  // namespace qf::CullStore
