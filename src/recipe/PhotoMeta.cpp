/*
 * Implements the operations on a photo's descriptive record: form rows, keyword splitting, date
 * conversion, comparison, hashing and JSON. Two tables of member pointers drive the loops:
 * kTextFields serves equality, hashing and JSON, while fields() serves keeping and filledLabels
 * and carries the labels. A text field has to be in both tables to take part everywhere. Keywords
 * are a list, so each operation handles them separately beside its loop.
 */
#include "recipe/PhotoMeta.h"

#include <QSet>

#include <algorithm>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "recipe/RecipeJson.h"

namespace qf {

namespace {

// Every text field with its JSON key, in declaration order (keywords apart).
struct NamedField {
    const char* key;
    PhotoMeta::TextField field;
};
// The keys are the stored names, so renaming one makes texts saved under the old name read back
// empty. The order also sets the order of hashing.
constexpr NamedField kTextFields[] = {
    {"title", &PhotoMeta::title},
    {"caption", &PhotoMeta::caption},
    {"creator", &PhotoMeta::creator},
    {"event", &PhotoMeta::event},
    {"place", &PhotoMeta::place},
    {"city", &PhotoMeta::city},
    {"headline", &PhotoMeta::headline},
    {"creatorTitle", &PhotoMeta::creatorTitle},
    {"credit", &PhotoMeta::credit},
    {"source", &PhotoMeta::source},
    {"copyright", &PhotoMeta::copyright},
    {"usageTerms", &PhotoMeta::usageTerms},
    {"instructions", &PhotoMeta::instructions},
    {"country", &PhotoMeta::country},
    {"dateCreated", &PhotoMeta::dateCreated},
    {"email", &PhotoMeta::email},
    {"phone", &PhotoMeta::phone},
    {"website", &PhotoMeta::website},
    {"jobID", &PhotoMeta::jobID},
};

// A decimal whole number: an optional sign, then ASCII digits only.
std::optional<int> wholeNumber(const QString& s) {
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    // Rejects a lone sign or an empty text, and more than nine digits: 999999999 still fits a
    // 32-bit int, so the loop below cannot overflow.
    if (i == s.size() || s.size() - i > 9) return std::nullopt;
    int value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
        // Leading zeros are harmless: "09" goes 0, then 9.
        value = value * 10 + (s[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

}  // namespace

QList<MetaFieldInfo> PhotoMeta::fields() {
    using G = MetaFieldInfo::Group;
    // Built afresh at every read so labels follow the interface language.
    return {
        {&PhotoMeta::title, qfTr("Tiêu đề"), std::nullopt, 1, G::content, false},
        {&PhotoMeta::headline, qfTr("Tít tin"), qfTr("câu tóm tắt cho tin bài"), 1, G::content, false},
        {&PhotoMeta::caption, qfTr("Chú thích"), std::nullopt, 3, G::content, false},
        {&PhotoMeta::event, qfTr("Sự kiện"), std::nullopt, 1, G::content, true},
        {&PhotoMeta::jobID, qfTr("Mã công việc"), qfTr("số sự kiện, số hồ sơ"), 1, G::content, true},
        {&PhotoMeta::instructions, qfTr("Lưu ý khi dùng"), qfTr("ví dụ: chỉ dùng cho tin nội bộ"), 1, G::content,
         true},
        {&PhotoMeta::place, qfTr("Nơi chụp"), qfTr("giáo xứ, nhà thờ…"), 1, G::place, true},
        {&PhotoMeta::city, qfTr("Tỉnh, thành phố"), std::nullopt, 1, G::place, true},
        {&PhotoMeta::country, qfTr("Quốc gia"), std::nullopt, 1, G::place, true},
        {&PhotoMeta::dateCreated, qfTr("Ngày chụp (lưu trữ)"), qfTr("2026-10-29, hoặc chỉ năm 1968"), 1, G::place,
         false},
        {&PhotoMeta::creator, qfTr("Tác giả"), std::nullopt, 1, G::rights, true},
        {&PhotoMeta::creatorTitle, qfTr("Chức danh tác giả"), qfTr("ví dụ: phóng viên ảnh"), 1, G::rights, true},
        {&PhotoMeta::credit, qfTr("Ghi công"), qfTr("ví dụ: Ban Truyền thông Giáo phận"), 1, G::rights, true},
        {&PhotoMeta::source, qfTr("Nguồn"), std::nullopt, 1, G::rights, true},
        {&PhotoMeta::copyright, qfTr("Bản quyền"), qfTr("© 2026 …"), 1, G::rights, true},
        {&PhotoMeta::usageTerms, qfTr("Điều kiện sử dụng"), std::nullopt, 2, G::rights, true},
        {&PhotoMeta::email, qfTr("Thư điện tử liên hệ"), std::nullopt, 1, G::rights, true},
        {&PhotoMeta::phone, qfTr("Điện thoại liên hệ"), std::nullopt, 1, G::rights, true},
        {&PhotoMeta::website, qfTr("Trang web"), std::nullopt, 1, G::rights, true},
    };
}

QString title(MetaFieldInfo::Group group) {
    switch (group) {
    case MetaFieldInfo::Group::content: return qfTr("Nội dung");
    case MetaFieldInfo::Group::place: return qfTr("Nơi chụp và thời gian");
    case MetaFieldInfo::Group::rights: return qfTr("Tác giả và bản quyền");
    }
    return {};
}

// The plain comparison comes first, so identical texts skip the cost of building two normalised
// copies.
bool PhotoMeta::sameText(const QString& a, const QString& b) {
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QStringList PhotoMeta::keywordsFrom(const QString& text) {
    QStringList out;
    QSet<QString> seen;
    qsizetype start = 0;
    // Runs one step past the last character, so the end of the text closes the final piece just as
    // a separator does. "Lễ, cưới;lễ" gives "Lễ" and "cưới"; the second "lễ" is dropped.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u',' && text[i] != u';' && text[i] != u'\n') continue;
        const QString piece = trimSpacesAndTabs(text.mid(start, i - start));
        // Moved on before the checks below, so a skipped empty or repeated piece does not leak
        // into the next one.
        start = i + 1;
        if (piece.isEmpty()) continue;
        // The lower-case form serves the repeat check alone; the list receives the piece as typed.
        const QString folded = piece.toLower();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        out << piece;
    }
    return out;
}

// Splits at "-", "/" or ".", puts the year first, then checks and pads each part. "29/10/2026"
// becomes 2026, 10, 29 and gives "20261029"; "1968" alone gives "19680000".
std::optional<QString> PhotoMeta::iptcDate(const QString& text) {
    QStringList pieces;
    QString current;
    for (QChar c : trimSpacesAndTabs(text)) {
        if (c == u'-' || c == u'/' || c == u'.') {
            // Empty pieces are skipped, so doubled or trailing separators do not count as parts.
            if (!current.isEmpty()) pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) pieces << current;
    if (pieces.isEmpty() || pieces.size() > 3) return std::nullopt;
    // Day-month-year input is read from the year.
    if (pieces.first().size() != 4) std::reverse(pieces.begin(), pieces.end());
    if (pieces.first().size() != 4) return std::nullopt;
    const auto year = wholeNumber(pieces[0]);
    if (!year || *year < 1800 || *year > 2200) return std::nullopt;
    // Zero stands for a part that was not given and prints as "00", which is why the range check
    // below lets 0 through.
    int month = 0, day = 0;
    if (pieces.size() >= 2) {
        auto m = wholeNumber(pieces[1]);
        if (!m) return std::nullopt;
        month = *m;
    }
    if (pieces.size() == 3) {
        auto d = wholeNumber(pieces[2]);
        if (!d) return std::nullopt;
        day = *d;
    }
    if (month < 0 || month > 12 || day < 0 || day > 31) return std::nullopt;
    // Zero padding keeps the result at eight characters: month 3 prints as "03".
    return QStringLiteral("%1%2%3")
        .arg(*year, 4, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(day, 2, 10, QChar(u'0'));
}

// Copies into a fresh record, so whatever was not chosen stays empty. Repeated entries in
// textFields do no harm, since the loop goes over the form rows and merely looks each one up in
// the list.
PhotoMeta PhotoMeta::keeping(const std::vector<TextField>& textFields, bool withKeywords) const {
    PhotoMeta out;
    for (const MetaFieldInfo& row : fields())
        if (std::find(textFields.begin(), textFields.end(), row.key) != textFields.end())
            out.*row.key = this->*row.key;
    if (withKeywords) out.keywords = keywords;
    return out;
}

QStringList PhotoMeta::filledLabels() const {
    QStringList out;
    for (const MetaFieldInfo& row : fields())
        if (!(this->*row.key).isEmpty()) out << row.label;
    if (!keywords.isEmpty()) out << qfTr("Từ khóa");
    return out;
}

bool operator==(const PhotoMeta& a, const PhotoMeta& b) {
    // The sizes must match before the loop, which indexes both lists by the same i. Keyword order
    // counts: the same words in another order are not equal.
    if (a.keywords.size() != b.keywords.size()) return false;
    for (qsizetype i = 0; i < a.keywords.size(); ++i)
        if (!PhotoMeta::sameText(a.keywords[i], b.keywords[i])) return false;
    for (const NamedField& f : kTextFields)
        if (!PhotoMeta::sameText(a.*f.field, b.*f.field)) return false;
    return true;
}

void PhotoMeta::hashInto(Hasher& h) const {
    // Hash the composed form so canonically equal texts hash alike.
    auto add = [&h](const QString& s) { h.add(s.normalized(QString::NormalizationForm_C)); };
    // The count goes in first, marking where the keywords end and the fixed run of text fields
    // begins.
    h.add(static_cast<std::int64_t>(keywords.size()));
    for (const QString& k : keywords) add(k);
    for (const NamedField& f : kTextFields) add(this->*f.field);
}

json::Json PhotoMeta::toJson() const {
    json::Json j = json::Json::object();
    // Empty texts are written too, so the object carries every key of the table.
    for (const NamedField& f : kTextFields) j[f.key] = recipejson::text(this->*f.field);
    json::Json list = json::Json::array();
    for (const QString& k : keywords) list.push_back(recipejson::text(k));
    j["keywords"] = std::move(list);
    return j;
}

std::optional<PhotoMeta> PhotoMeta::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    // Each text is held to what a field takes (see maxTextChars) before it is
    // converted, however long the stored one.
    PhotoMeta m;
    for (const NamedField& f : kTextFields)
        if (std::optional<QString> text = recipejson::findText(j, f.key, maxTextChars)) m.*f.field = std::move(*text);
    if (const json::Json* list = json::child(j, "keywords"); list && list->is_array()) {
        // All or nothing: a single entry that is not a string leaves the keywords empty, rather
        // than keeping a part of the list.
        const bool allTexts = std::all_of(list->begin(), list->end(), [](const json::Json& e) { return e.is_string(); });
        if (allTexts) {
            m.keywords.reserve(qsizetype(list->size()));
            // get_ref needs a string element, which the check above has established; it reads the
            // stored text in place, so a very long one is shortened without being copied whole
            // first.
            for (const json::Json& w : *list) m.keywords << shortenedText(w.get_ref<const std::string&>(), maxTextChars);
        }
    }
    return m;
}

}  // namespace qf
