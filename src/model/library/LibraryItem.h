#pragma once
// One photo file of the open folder.
//
// `path` is the file's path exactly as the folder listing built it (the folder
// as given, a slash, the file name): it is the key of the library's marks, its
// selection, edited set and capture times. It is never resolved or cleaned, so
// a key made by one listing of a folder matches the next listing of it.
#include <QHash>
#include <QString>
#include <QStringView>

namespace qf {

struct LibraryItem {
    QString path;
    bool isRAW = false;

    // The last path component, extension included.
    QStringView fileName() const {
        const qsizetype slash = path.lastIndexOf(u'/');
        return QStringView(path).mid(slash + 1);
    }
    // The extension after the last dot of the file name, as written; empty without one.
    QStringView extension() const {
        const QStringView name = fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot < 0 ? QStringView() : name.mid(dot + 1);
    }
    // The file name without its last extension, compared as exact text by RAW pairing.
    QStringView baseName() const {
        const QStringView name = fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot < 0 ? name : name.left(dot);
    }

    // The base name as pairing and the Trash's partner search compare it:
    // exact text, letter case included, canonically equal spellings equal.
    QString pairKey() const;

    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};

inline size_t qHash(const LibraryItem& item, size_t seed = 0) {
    return qHashMulti(seed, item.path, item.isRAW);
}

}  // namespace qf
