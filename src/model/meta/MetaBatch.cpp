/*
 * Applies chosen metadata fields to a list of photos through the edit book, and offers the
 * template and keyword operations that work on a single record or list. Fields are named by
 * pointer to member, so one loop serves all the texts.
 */
#include "model/meta/MetaBatch.h"

#include <algorithm>

#include "core/Settings.h"
#include "model/EditBook.h"
#include "model/meta/MetaStore.h"

namespace qf {

bool MetaFields::contains(PhotoMeta::TextField field) const {
    return std::find(texts.begin(), texts.end(), field) != texts.end();
}

void MetaFields::insert(PhotoMeta::TextField field) {
    if (!contains(field)) texts.push_back(field);
}

namespace MetaBatch {

namespace {
// The photo's own words go first in the joined text that keywordsFrom parses again.
QStringList merged(const QStringList& own, const QStringList& added) {
    return PhotoMeta::keywordsFrom((own + added).join(QLatin1Char(',')));
}
}  // namespace

void apply(const PhotoMeta& values, const QStringList& keywords, const MetaFields& fields, bool addKeywords,
           const QStringList& photoPaths, EditBook& book) {
    for (const QString& path : photoPaths) {
        // Starting from the stored record keeps the fields that were not chosen.
        PhotoMeta m = book.meta(path);
        for (PhotoMeta::TextField f : fields.texts) m.*f = values.*f;
        if (fields.keywords) m.keywords = addKeywords ? merged(m.keywords, keywords) : keywords;
        book.setMeta(m, path);
    }
    // Done once after the loop, with the given keywords rather than each photo's merged list.
    if (fields.keywords) MetaStore::shared().noteKeywords(keywords);
    if (fields.contains(&PhotoMeta::creator) && !values.creator.isEmpty())
        Settings::shared().setString(QString::fromLatin1(lastCreatorKey), values.creator);
}

PhotoMeta withTemplate(const PhotoMeta& record, const PhotoMeta& preset) {
    PhotoMeta m = record;
    for (const MetaFieldInfo& info : PhotoMeta::fields())
        if (!(preset.*info.key).isEmpty()) m.*info.key = preset.*info.key;
    if (!preset.keywords.isEmpty()) m.keywords = merged(m.keywords, preset.keywords);
    return m;
}

// Toggling "SEA" in "Sea, sky" leaves "sky" and sets added to false. The caller may pass null for
// added.
QStringList toggledKeyword(const QStringList& keywords, const QString& word, bool* added) {
    QStringList out = keywords;
    const QString lower = word.toLower();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out.at(i).toLower() == lower) {
            out.removeAt(i);
            if (added) *added = false;
            return out;
        }
    out << word;
    if (added) *added = true;
    return out;
}

}  // namespace MetaBatch

}  // namespace qf
