#pragma once
// What the library's filters and sort orders read about the open folder's
// photos, gathered by reference for one computation of the visible list.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

#include "model/library/PhotoMarks.h"

namespace qf {

struct LibraryItem;
struct PhotoMeta;

// Capture time of each listed photo, by path.
using CaptureTimes = QHash<QString, QDateTime>;

// The photo's metadata record (the empty record when it has none).
using MetaLookup = std::function<PhotoMeta(const QString& path)>;

// Each file name's place in the natural name order; names that compare
// equal share a place. Made once per folder listing.
using NameRanks = QHash<QString, int>;

struct LibraryFacts {
    const PhotoMarks& marks;
    const QSet<QString>& edited;            // photos whose recipe is not neutral
    const CaptureTimes& captureTimes;
    const NameRanks& nameRanks;             // may lack photos: they are ranked on the spot
    MetaLookup meta;                        // asked only while a search is typed; empty: no records
    // The photo's folded searchable text (LibrarySearch::searchableText),
    // kept between searches; empty: made from `meta` each time.
    std::function<QString(const LibraryItem&)> searchable = {};
};

}  // namespace qf
