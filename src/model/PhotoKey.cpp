#include "model/PhotoKey.h"

#include <QDir>
#include <QStringList>

namespace qf {

QString photoKey(const QString& photoPath) {
    // Most paths are already standard (absolute, no empty, "." or ".." parts):
    // they are their own key, found without splitting (the search asks per photo).
    if (photoPath.startsWith(u'/') && photoPath.size() > 1 && !photoPath.endsWith(u'/') &&
        !photoPath.contains(QLatin1String("//")) && !photoPath.contains(QLatin1String("/./")) &&
        !photoPath.contains(QLatin1String("/../")) && !photoPath.endsWith(QLatin1String("/.")) &&
        !photoPath.endsWith(QLatin1String("/..")))
        return photoPath;
    const QString absolute = QDir::isAbsolutePath(photoPath) ? photoPath : QDir::current().absoluteFilePath(photoPath);
    QStringList kept;
    for (const QString& segment : absolute.split(u'/')) {
        if (segment.isEmpty() || segment == u".") continue;
        if (segment == u"..") {
            if (!kept.isEmpty()) kept.removeLast();  // ".." above the root stays at the root
            continue;
        }
        kept << segment;
    }
    return u'/' + kept.join(u'/');
}

}  // namespace qf
