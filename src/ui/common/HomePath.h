#pragma once
// Folder paths as people read them: the user's home folder shown as "~"
// wherever it occurs in the path.
#include <QString>

namespace qf::ui {

QString tildePath(const QString& path);

}  // namespace qf::ui
