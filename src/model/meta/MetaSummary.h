#pragma once
// Questions about many metadata records at once, for the metadata forms and
// the keyword list of a project. The edit book copies its records under its
// lock and asks these outside it; they are pure and safe on any thread.
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "recipe/PhotoMeta.h"

namespace qf {

class EditBook;

struct CommonMeta {
    PhotoMeta meta;                                // the first photo's record, as it is
    std::vector<PhotoMeta::TextField> mixedTexts;  // text fields that differ, in form order
    bool keywordsMixed = false;                    // keyword lists differ (order counts)

    bool isMixed(PhotoMeta::TextField field) const;
    friend bool operator==(const CommonMeta&, const CommonMeta&) = default;
};

// What several photos share: the first record and the fields in which any
// other differs (texts exactly, canonically equal spellings equal). No records:
// the empty record, nothing mixed. A photo without a record counts as empty.
CommonMeta commonMeta(const QList<PhotoMeta>& records);
// The same over the photos' records in the book, each read under its lock on its own.
CommonMeta commonMeta(const EditBook& book, const QStringList& photoPaths);

struct KeywordCount {
    QString keyword;  // the first spelling met
    int count = 0;    // every occurrence, counted ignoring case
    friend bool operator==(const KeywordCount&, const KeywordCount&) = default;
};

// The project's keywords, most used first; equal counts in the interface
// language's collation order (case is not folded).
QList<KeywordCount> keywordCounts(const QList<PhotoMeta>& records);
// The same over a copy of the book's records, counted outside its lock.
QList<KeywordCount> keywordCounts(const EditBook& book);

}  // namespace qf
