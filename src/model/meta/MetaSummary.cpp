/*
 * Boils many metadata records down to one answer for a form or keyword list. The overloads that
 * take an edit book first copy the records out and then call the overload on a plain list, so the
 * comparing and counting work on their own data. Each result is built in one pass over the input
 * order, which decides the first record and the first spelling.
 */
#include "model/meta/MetaSummary.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

#include "core/Localization.h"
#include "model/EditBook.h"

namespace qf {

namespace {

bool sameList(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!PhotoMeta::sameText(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool CommonMeta::isMixed(PhotoMeta::TextField field) const {
    return std::find(mixedTexts.begin(), mixedTexts.end(), field) != mixedTexts.end();
}

CommonMeta commonMeta(const QList<PhotoMeta>& records) {
    CommonMeta out;
    if (records.isEmpty()) return out;
    out.meta = records.first();
    for (const MetaFieldInfo& info : PhotoMeta::fields()) {
        // Refers into `out.meta`, which stays unchanged during the loop; one differing record
        // settles a field, hence the break.
        const QString& first = out.meta.*info.key;
        for (qsizetype i = 1; i < records.size(); ++i) {
            if (!PhotoMeta::sameText(records[i].*info.key, first)) {
                out.mixedTexts.push_back(info.key);
                break;
            }
        }
    }
    for (qsizetype i = 1; i < records.size() && !out.keywordsMixed; ++i)
        out.keywordsMixed = !sameList(records[i].keywords, out.meta.keywords);
    return out;
}

CommonMeta commonMeta(const EditBook& book, const QStringList& photoPaths) {
    QList<PhotoMeta> records;
    records.reserve(photoPaths.size());
    for (const QString& path : photoPaths) records.append(book.meta(path));
    return commonMeta(records);
}

QList<KeywordCount> keywordCounts(const EditBook& book) { return keywordCounts(book.allMetas().values()); }

QList<KeywordCount> keywordCounts(const QList<PhotoMeta>& records) {
    QList<KeywordCount> counts;
    // Holds positions in `counts` rather than pointers, since appending may move the elements.
    // "Sea", "sky", "sea" give Sea 2, sky 1.
    QHash<QString, qsizetype> indexByLower;
    for (const PhotoMeta& record : records) {
        for (const QString& keyword : record.keywords) {
            const QString lower = keyword.toLower();
            const auto it = indexByLower.constFind(lower);
            if (it == indexByLower.constEnd()) {
                indexByLower.insert(lower, counts.size());
                counts.append({keyword, 1});
            } else {
                ++counts[*it].count;
            }
        }
    }
    QCollator collator(uiLocale());
    // Stable, so keywords with equal counts that the collator also finds equal stay in the order
    // they were first met.
    std::stable_sort(counts.begin(), counts.end(), [&](const KeywordCount& a, const KeywordCount& b) {
        if (a.count != b.count) return a.count > b.count;
        return collator.compare(a.keyword, b.keyword) < 0;
    });
    return counts;
}

}  // namespace qf
