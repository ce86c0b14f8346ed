#pragma once
// Folder paths as the person reads them: every occurrence of the home folder
// shown as "~". Shown as plain text; tooltips keep the full path.
#include <QString>

namespace qf::ui {

QString withHomeAsTilde(const QString& path);

}  // namespace qf::ui
