#pragma once
// Import from a memory card or any folder into the photo store: where each
// photo goes and under which name, reading the source, and telling which
// photos are new. The copying run itself is ImportRun.
//
// Every function is pure apart from the file system and the current time zone;
// scan() and newItems() run on a background queue, the naming rules anywhere.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "model/importer/ImportSettings.h"
#include "platform/Volumes.h"

namespace qf {

class ImportLog;

class Importer {
public:
    // One photo file found on the source.
    struct Item {
        QString url;                     // the file on the source (a path)
        std::int64_t size = 0;           // bytes, 0 when unknown
        QDateTime date;                  // capture date, else modification date, else scan time
        std::optional<QString> camera;   // camera model, trimmed

        bool operator==(const Item&) const = default;
    };

    // The eight naming tokens with their localised button labels, in order.
    static QList<std::pair<QString, QString>> tokens();

    // The destination folder of an item. Event names become one folder name
    // that always lies inside the destination: "." and ".." give no folder and
    // leading dots are dropped, so no event climbs out of the store or makes a
    // folder the library would not list.
    static QString folder(const Item& item, const ImportSettings& settings);
    // The file name (without extension) the template makes for an item.
    static QString name(const QString& templateText, const Item& item, std::int64_t number, const QString& event);
    // Every item's file name in the store (with extension), keyed by its
    // source path; numbering and de-duplication follow the array order.
    static QHash<QString, QString> names(const QList<Item>& items, const ImportSettings& settings);
    // Why the items cannot be numbered from the settings' start number (the
    // numbers would pass the largest one a photo can carry), else nothing.
    // A run refuses such an import; `names` itself never overflows.
    static std::optional<QString> numberingProblem(const QList<Item>& items, const ImportSettings& settings);

    // The photos of a source, by capture date then name. Never fails: an
    // unreadable source gives an empty list.
    static QList<Item> scan(const QString& source, bool subfolders);
    // The source paths of the items that are neither in the log nor already
    // in the store under their planned name.
    static QSet<QString> newItems(const QList<Item>& items, const ImportSettings& settings, const ImportLog& log);
    // True when `folder/name` holds this very photo: same size and, since
    // different photos often share a name and a size (a card's folder
    // rollover, two bodies, restarted numbers), the same bytes as `source`.
    static bool alreadyThere(const QString& source, const QString& name, std::int64_t size, const QString& folder);
    // The removable or external volume holding the path, or nothing.
    static std::optional<QString> ejectableVolume(const QString& path,
                                                  const platform::VolumeSources& sources = {});

    // The name used for a photo when the batch gives it none.
    static QString fileName(const Item& item);
};

// A name made safe for the store: the template's name rules, then no leading dots.
QString importSafeComponent(const QString& text);

}  // namespace qf
