#include "ui/common/HomePath.h"

#include "core/AppFolders.h"

namespace qf::ui {

QString tildePath(const QString& path) {
    QString home = QString::fromStdString(folders::home().string());
    while (home.size() > 1 && home.endsWith(u'/')) home.chop(1);
    if (home.isEmpty() || home == u"/") return path;
    QString out = path;
    return out.replace(home, QStringLiteral("~"));
}

}  // namespace qf::ui
