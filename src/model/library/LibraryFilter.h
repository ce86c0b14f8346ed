#pragma once
// The filter bar's state and the tests it applies to each photo of the folder:
// file kind, edited state, stars, search, flag and colour label. The culling,
// person and preset-review filters of other parts of the program narrow the
// list too, through `extra`, but are not cleared or counted here.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "model/library/LibraryFacts.h"
#include "model/library/LibraryItem.h"
#include "model/library/LibraryValues.h"

namespace qf {

struct LibraryFilter {
    QString searchText;
    FileKindFilter kindFilter = FileKindFilter::all;
    EditFilter editFilter = EditFilter::all;
    int minRating = 0;                        // 0 switches the star filter off
    RatingOp ratingOp = RatingOp::atLeast;
    FlagFilter flagFilter = FlagFilter::all;
    QSet<ColorLabel> labelFilters;            // labels whose photos pass
    bool labelNone = false;                   // unlabelled photos pass as well

    friend bool operator==(const LibraryFilter&, const LibraryFilter&) = default;

    // Flag filter, then the label filter.
    bool passesMarks(const QString& path, const PhotoMarks& marks) const;
    bool passesLabel(const QString& path, const PhotoMarks& marks) const;
    // Kind, edited state, stars, then the search (metadata is fetched only with tokens).
    bool passesFilters(const LibraryItem& item, const QStringList& tokens, const LibraryFacts& facts) const;

    void toggleLabelFilter(ColorLabel label);
    // Back to the cleared values: no search, every kind, state, flag and label, no stars.
    void clear() { *this = LibraryFilter{}; }
    // One count each for search, kind, edited state, stars, flag and the label filter: 0 to 6.
    int activeFilterCount() const;
};

// The folder's photos the filter bar lets through, in folder order: the
// non-RAW half of RAW pairs hidden when asked, then marks, then the other
// filters, then `extra` (culling, person and review filters), each tested
// only when the ones before passed. The search tokens are computed once.
QList<LibraryItem> filterItems(const QList<LibraryItem>& items, const LibraryFilter& filter,
                               const LibraryFacts& facts, bool hidePairedJPEG, const QSet<QString>& pairedJPEGs,
                               const std::function<bool(const LibraryItem&)>& extra = {});

}  // namespace qf
