#include "model/library/LibrarySorting.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <limits>
#include <vector>

#include "core/Localization.h"

namespace qf {

NameOrder::NameOrder() : collator_(uiLocale()) {
    collator_.setNumericMode(true);
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setIgnorePunctuation(false);
}

NameRanks NameOrder::sortAndRank(QList<LibraryItem>& items) const {
    // Sort keys make each comparison a byte compare: listing a large folder
    // costs one key per name instead of a collation per comparison.
    struct Entry {
        QCollatorSortKey key;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        entries.push_back({collator_.sortKey(items[i].fileName().toString()), i});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.compare(b.key) < 0; });

    QList<LibraryItem> sorted;
    sorted.reserve(items.size());
    NameRanks ranks;
    ranks.reserve(items.size());
    int rank = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i - 1].key.compare(entries[i].key) != 0) ++rank;
        const LibraryItem& item = items[entries[i].index];
        ranks.insert(item.path, rank);
        sorted.append(item);
    }
    items = std::move(sorted);
    return ranks;
}

namespace {

double sortNumber(const LibraryItem& item, LibrarySort order, const LibraryFacts& facts) {
    switch (order) {
    case LibrarySort::name: return 0;
    case LibrarySort::captureTime: {
        const auto it = facts.captureTimes.constFind(item.path);
        if (it == facts.captureTimes.constEnd() || !it->isValid()) return std::numeric_limits<double>::max();
        return static_cast<double>(it->toMSecsSinceEpoch());
    }
    case LibrarySort::rating: return -facts.marks.stars(item.path);
    case LibrarySort::edited: return facts.edited.contains(item.path) ? 0 : 1;
    case LibrarySort::flag: {
        const std::optional<PhotoFlag> flag = facts.marks.flag(item.path);
        if (flag == PhotoFlag::picked) return 0;
        return flag == PhotoFlag::rejected ? 2 : 1;
    }
    case LibrarySort::label: {
        const std::optional<ColorLabel> label = facts.marks.colorLabel(item.path);
        return label ? orderIndex(*label) : 99;
    }
    }
    return 0;
}

}  // namespace

QList<LibraryItem> sortedItems(QList<LibraryItem> items, LibrarySort order, bool descending,
                               const LibraryFacts& facts) {
    // Every photo needs a place in the name order; photos the listing did not
    // rank (a list from elsewhere) are ranked among themselves.
    const NameRanks* ranks = &facts.nameRanks;
    NameRanks own;
    for (const LibraryItem& item : items) {
        if (!ranks->contains(item.path)) {
            QList<LibraryItem> copy = items;
            own = NameOrder().sortAndRank(copy);
            ranks = &own;
            break;
        }
    }

    struct Entry {
        double number;
        int rank;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        entries.push_back({sortNumber(items[i], order, facts), ranks->value(items[i].path), i});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.number != b.number) return a.number < b.number;
        return a.rank < b.rank;
    });

    QList<LibraryItem> out;
    out.reserve(items.size());
    for (const Entry& e : entries) out.append(std::move(items[e.index]));
    if (descending) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace qf
