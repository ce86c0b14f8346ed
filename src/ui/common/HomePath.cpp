#include "ui/common/HomePath.h"

#include <QDir>

#include "core/AppFolders.h"

namespace qf::ui {

QString withHomeAsTilde(const QString& path) {
    const QString home = QDir::cleanPath(QString::fromStdString(folders::home().string()));
    // A home of "/" would turn every slash into "~".
    if (home.size() <= 1) return path;
    QString out = path;
    return out.replace(home, QStringLiteral("~"));
}

}  // namespace qf::ui
