#pragma once
// The grid's sort orders. Every order but `name` sorts by one number per photo
// and breaks ties by the natural name order; the sort is stable, and a
// descending sort reverses the whole result, name tie-breaks included.
#include <QCollator>
#include <QList>
#include <QString>
#include <QStringView>

#include "model/library/LibraryFacts.h"
#include "model/library/LibraryItem.h"
#include "model/library/LibraryValues.h"

namespace qf {

// Natural file-name order: case-insensitive, runs of digits compared by
// their value (IMG_2 before IMG_10), in the interface language's collation.
// One instance per thread: a collator is not shared between threads.
class NameOrder {
public:
    NameOrder();
    int compare(QStringView a, QStringView b) const { return collator_.compare(a, b); }

    // Sorts the items stably by file name and gives each its place; names that
    // compare equal share a place.
    NameRanks sortAndRank(QList<LibraryItem>& items) const;

private:
    QCollator collator_;
};

QList<LibraryItem> sortedItems(QList<LibraryItem> items, LibrarySort order, bool descending,
                               const LibraryFacts& facts);

}  // namespace qf
