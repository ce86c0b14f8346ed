#pragma once
// Writing chosen metadata fields to many photos at once (the batch metadata
// sheet), and the set of field identities the metadata forms keep: any of
// the nineteen text fields and the keyword list. Main thread (the edit book
// locks each record on its own).
#include <QStringList>

#include <vector>

#include "recipe/PhotoMeta.h"

namespace qf {

class EditBook;

// A set of metadata fields: text fields by member, and the keyword list.
struct MetaFields {
    std::vector<PhotoMeta::TextField> texts;
    bool keywords = false;

    bool contains(PhotoMeta::TextField field) const;
    void insert(PhotoMeta::TextField field);
    bool empty() const { return texts.empty() && !keywords; }
    friend bool operator==(const MetaFields&, const MetaFields&) = default;
};

namespace MetaBatch {

// The last non-empty author written through the panel or a batch.
inline constexpr const char* lastCreatorKey = "meta.lastCreator";

// For each photo in order: the text fields named in `fields` take the values'
// texts (an empty one clears the field); with `fields.keywords`, the keywords
// are added to the photo's own (kept first, repeats ignoring case dropped) or
// replace them. Each record is stored through the book. Then the keywords are
// noted as recent (when named) and a named non-empty author is remembered.
void apply(const PhotoMeta& values, const QStringList& keywords, const MetaFields& fields, bool addKeywords,
           const QStringList& photoPaths, EditBook& book);

// A template laid over a record: its filled texts replace, its keywords are
// appended without repeats (ignoring case). A template never clears a field.
PhotoMeta withTemplate(const PhotoMeta& record, const PhotoMeta& preset);

// The keyword list with `word` toggled: its first match ignoring case is
// removed, else `word` is appended.
QStringList toggledKeyword(const QStringList& keywords, const QString& word, bool* added = nullptr);

}  // namespace MetaBatch

}  // namespace qf
