#pragma once
// The descriptive metadata a user gives one photo, in the IPTC manner:
// nineteen texts and a list of keywords. Kept by the edit book and the project
// file; nothing is written into the photo itself.
//
// Texts compare as people read them: canonically equivalent Unicode (a composed
// and a decomposed Vietnamese letter) is equal; case matters.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "core/TextTrim.h"
#include "recipe/Hasher.h"

namespace qf {

struct MetaFieldInfo;

struct PhotoMeta {
    using TextField = QString PhotoMeta::*;

    QString title;
    QString caption;
    QStringList keywords;
    QString creator;
    QString event;
    QString place;
    QString city;
    QString headline;
    QString creatorTitle;
    QString credit;
    QString source;
    QString copyright;
    QString usageTerms;
    QString instructions;
    QString country;
    QString dateCreated;  // archive date as typed; converted only when written
    QString email;
    QString phone;
    QString website;
    QString jobID;

    // The nineteen text fields in form order, labels in the interface language.
    static QList<MetaFieldInfo> fields();

    // Keywords from typed text: split at commas, semicolons and line feeds,
    // trimmed, repeats (ignoring case) dropped, first spelling kept.
    static QStringList keywordsFrom(const QString& text);

    // The archive date as an eight-character IPTC date ("YYYYMMDD", 00 for an
    // unknown month or day), or nothing when it cannot be converted.
    static std::optional<QString> iptcDate(const QString& text);

    // Two texts as the record compares them: canonically equivalent Unicode is equal.
    static bool sameText(const QString& a, const QString& b);

    // A record holding only the chosen text fields (and the keywords when asked).
    PhotoMeta keeping(const std::vector<TextField>& textFields, bool withKeywords) const;

    // Labels of the filled fields in form order, then "Từ khóa" when there are keywords.
    QStringList filledLabels() const;

    bool isEmpty() const { return *this == PhotoMeta{}; }

    friend bool operator==(const PhotoMeta& a, const PhotoMeta& b);
    void hashInto(Hasher& h) const;
    json::Json toJson() const;
    // The most characters of one text or one keyword read back: what a
    // one-line field of the form takes, and far more than any IPTC field
    // holds. A longer stored text is shortened and ends in "…".
    static constexpr qsizetype maxTextChars = kMaxFieldChars;
    // Fails only when the value is not an object; a bad key gives an empty field.
    static std::optional<PhotoMeta> fromJson(const json::Json& j);
};

struct MetaFieldInfo {
    enum class Group { content, place, rights };

    PhotoMeta::TextField key;
    QString label;
    std::optional<QString> hint;
    int lines = 1;
    Group group = Group::content;
    bool usualInTemplate = false;
};

QString title(MetaFieldInfo::Group group);
inline constexpr std::array<MetaFieldInfo::Group, 3> allMetaFieldGroups{
    MetaFieldInfo::Group::content, MetaFieldInfo::Group::place, MetaFieldInfo::Group::rights};

}  // namespace qf

template <>
struct std::hash<qf::PhotoMeta> {
    std::size_t operator()(const qf::PhotoMeta& m) const { return qf::hashOf(m); }
};
