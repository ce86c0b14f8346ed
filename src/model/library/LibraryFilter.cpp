#include "model/library/LibraryFilter.h"

#include "core/TextTrim.h"
#include "model/library/LibrarySearch.h"
#include "recipe/PhotoMeta.h"

namespace qf {

bool LibraryFilter::passesMarks(const QString& path, const PhotoMarks& marks) const {
    if (!accepts(flagFilter, marks.flag(path))) return false;
    return passesLabel(path, marks);
}

bool LibraryFilter::passesLabel(const QString& path, const PhotoMarks& marks) const {
    if (labelFilters.isEmpty() && !labelNone) return true;
    if (const std::optional<ColorLabel> label = marks.colorLabel(path)) return labelFilters.contains(*label);
    return labelNone;
}

bool LibraryFilter::passesFilters(const LibraryItem& item, const QStringList& tokens,
                                  const LibraryFacts& facts) const {
    if (!accepts(kindFilter, item)) return false;
    if (editFilter != EditFilter::all && facts.edited.contains(item.path) != (editFilter == EditFilter::edited))
        return false;
    if (minRating >= 1 && !accepts(ratingOp, facts.marks.stars(item.path), minRating)) return false;
    if (tokens.isEmpty()) return true;
    if (facts.searchable) return LibrarySearch::matchesText(facts.searchable(item), tokens);
    const PhotoMeta meta = facts.meta ? facts.meta(item.path) : PhotoMeta{};
    return LibrarySearch::matches(item.fileName(), meta, tokens);
}

void LibraryFilter::toggleLabelFilter(ColorLabel label) {
    if (!labelFilters.remove(label)) labelFilters.insert(label);
}

int LibraryFilter::activeFilterCount() const {
    int count = 0;
    if (!trimSpacesAndTabs(searchText).isEmpty()) ++count;
    if (kindFilter != FileKindFilter::all) ++count;
    if (editFilter != EditFilter::all) ++count;
    if (minRating >= 1) ++count;
    if (flagFilter != FlagFilter::all) ++count;
    if (!labelFilters.isEmpty() || labelNone) ++count;
    return count;
}

QList<LibraryItem> filterItems(const QList<LibraryItem>& items, const LibraryFilter& filter,
                               const LibraryFacts& facts, bool hidePairedJPEG, const QSet<QString>& pairedJPEGs,
                               const std::function<bool(const LibraryItem&)>& extra) {
    const QStringList tokens = LibrarySearch::tokens(filter.searchText);
    QList<LibraryItem> out;
    out.reserve(items.size());
    for (const LibraryItem& item : items) {
        if (hidePairedJPEG && pairedJPEGs.contains(item.path)) continue;
        if (!filter.passesMarks(item.path, facts.marks)) continue;
        if (!filter.passesFilters(item, tokens, facts)) continue;
        if (extra && !extra(item)) continue;
        out.append(item);
    }
    return out;
}

}  // namespace qf
