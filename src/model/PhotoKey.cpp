#include "model/PhotoKey.h"

#include <QDir>
#include <QStringList>

namespace qf {

QString photoKey(const QString& photoPath) {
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
