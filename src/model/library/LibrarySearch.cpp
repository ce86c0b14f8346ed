#include "model/library/LibrarySearch.h"

#include <QChar>

#include <vector>

#include "recipe/PhotoMeta.h"

namespace qf::LibrarySearch {

namespace {

// Separates values in the searched text; a token holds no space, so it never
// matches across two values.
constexpr QStringView valueSeparator = u" \u001F ";

void appendFolded(char32_t c, QString& out, int depth = 0) {
    if (c < 0x80) {
        out.append(QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        return;
    }
    if (c == 0x0111 || c == 0x0110) {  // đ, Đ
        out.append(u'd');
        return;
    }
    // Full decomposition, one level at a time (the table gives one level).
    const QString parts = QChar::decomposition(c);
    if (!parts.isEmpty() && depth < 8) {
        for (char32_t part : parts.toUcs4()) appendFolded(part, out, depth + 1);
        return;
    }
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing)
        return;
    const char32_t folded = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(folded)) {
        out.append(QChar(QChar::highSurrogate(folded)));
        out.append(QChar(QChar::lowSurrogate(folded)));
    } else {
        out.append(QChar(static_cast<char16_t>(folded)));
    }
}

// The folded form of every character below this bound (Latin, combining
// marks, Greek, Cyrillic, Vietnamese letters …), built once: folding a photo's
// texts is then one table look-up per character.
constexpr char16_t tableEnd = 0x2500;

const std::vector<QString>& foldTable() {
    static const std::vector<QString> table = [] {
        std::vector<QString> t(tableEnd);
        for (char32_t c = 0; c < tableEnd; ++c)
            if (!QChar::isSurrogate(c)) appendFolded(c, t[c]);
        return t;
    }();
    return table;
}

void foldInto(QStringView text, QString& out) {
    const std::vector<QString>& table = foldTable();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {  // the common case: plain ASCII needs only its case folded
            out.append(QChar(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
            continue;
        }
        if (u < tableEnd) {
            out.append(table[u]);
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        }
        appendFolded(c, out);
    }
}

}  // namespace

QString fold(QStringView text) {
    QString out;
    out.reserve(text.size());
    foldInto(text, out);
    return out;
}

QStringList tokens(QStringView text) {
    const QString folded = fold(text);
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        if (i == folded.size() || folded[i] == u' ' || folded[i] == u',') {
            if (i > start) out.append(folded.mid(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

namespace {

// Folds the values into one text, a separator between two values.
template <typename Values>
void foldValues(const Values& values, QString& searched) {
    bool first = true;
    for (QStringView value : values) {
        if (!first) searched.append(valueSeparator);
        first = false;
        foldInto(value, searched);
    }
}

template <typename Values>
bool allTokensIn(const Values& values, const QStringList& tokens) {
    thread_local QString searched;  // reused: a search folds one text per photo
    searched.clear();
    foldValues(values, searched);
    return matchesText(searched, tokens);
}

std::vector<QStringView> valuesOf(QStringView fileName, const PhotoMeta& meta) {
    std::vector<QStringView> values{fileName,   meta.title, meta.headline, meta.caption, meta.event,
                                    meta.place, meta.city,  meta.creator,  meta.jobID};
    for (const QString& keyword : meta.keywords) values.push_back(keyword);
    return values;
}

}  // namespace

bool matches(QStringView fileName, const PhotoMeta& meta, const QStringList& tokens) {
    if (tokens.isEmpty()) return true;
    return allTokensIn(valuesOf(fileName, meta), tokens);
}

bool matchesValues(const QStringList& values, const QStringList& tokens) {
    if (tokens.isEmpty()) return true;
    return allTokensIn(values, tokens);
}

QString searchableText(QStringView fileName, const PhotoMeta& meta) {
    QString out;
    foldValues(valuesOf(fileName, meta), out);
    return out;
}

bool matchesText(const QString& searchable, const QStringList& tokens) {
    for (const QString& token : tokens)
        if (!searchable.contains(token)) return false;
    return true;
}

}  // namespace qf::LibrarySearch
