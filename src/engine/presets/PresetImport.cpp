/*
 * Turns dropped paths into a list of preset files and one preset file into a recipe. files()
 * expands folders; read() loads a file under a size cap, picks a reader by extension, and hands
 * the reader's raw key and value text to convert(). The readers scan with patterns and index
 * searches instead of a full XML or Lua parser, so unfamiliar content is passed over. number()
 * decides what counts as numeric text, and read() reports each refusal by throwing Failure.
 */
#include "engine/presets/PresetImport.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale.h>

#include "core/Localization.h"
#include "imaging/codec/ImageFileError.h"

namespace qf::PresetImport {

namespace fs = std::filesystem;

namespace {

// Strips spaces and tabs only; line breaks stay. Text made of nothing but blanks comes back empty,
// which read() relies on to detect an unusable name or group.
QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t')) ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t')) --to;
    return text.mid(from, to - from);
}

// ASCII only, to match the key pattern of the attribute scan in xmp(); QChar::isLetter would also
// admit accented letters.
bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

bool isWordChar(QChar c) { return isNameChar(c) || c == u'_'; }

// The five predefined XML entities, in one pass: what a replacement produces
// is not decoded again, any other reference stays as written.
QString decodeEntities(const QString& text) {
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        // After a replacement i jumps past the whole entity, so an escaped ampersand followed by
        // "lt;" yields the ampersand and then the plain letters, not a less-than sign.
        if (text[i] == u'&') {
            for (const auto& [entity, c] : entities) {
                if (QStringView(text).mid(i).startsWith(entity)) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// <crs:NAME>content</crs:NAME> where the content holds no '<': every such
// element, leftmost first. Each '<' is looked at a bounded number of times.
void elementSettings(const QString& text, QHash<QString, QString>& values) {
    // Values go in as written, without decoding entities. A repeated key replaces its earlier
    // value, including one that xmp() took from an attribute before calling this.
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(u"<crs:", pos);
        if (open < 0) return;
        qsizetype q = open + 5;
        while (q < text.size() && isNameChar(text[q])) ++q;
        const qsizetype nameLength = q - (open + 5);
        // An opening with attributes, a self-closing one or an empty name ends here; the search
        // resumes one character on.
        if (nameLength == 0 || q >= text.size() || text[q] != u'>') {
            pos = open + 1;
            continue;
        }
        const qsizetype contentStart = q + 1;
        const qsizetype lt = text.indexOf(u'<', contentStart);
        // With no further '<' in the text, no later element can start either.
        if (lt < 0) return;
        const QStringView name = QStringView(text).mid(open + 5, nameLength);
        // "</crs:" NAME ">" right at the '<', compared in place.
        const QStringView rest = QStringView(text).mid(lt);
        // Six characters for the closing prefix, the name, and one for the bracket: "Tint" needs 6
        // + 4 + 1 = 11. The length test must come first, since it keeps the index into rest within
        // bounds.
        const qsizetype closingLength = 6 + nameLength + 1;
        if (rest.size() >= closingLength && rest.startsWith(u"</crs:") && rest.mid(6, nameLength) == name &&
            rest[6 + nameLength] == u'>') {
            values.insert(name.toString(), text.mid(contentStart, lt - contentStart));
            pos = lt + closingLength;
        } else {
            pos = lt;  // no element starts between the opening and this '<'
        }
    }
}

// The body of each <crs:NAME>…</crs:NAME> element, in order, up to the first
// one that never closes.
template <typename Visit>
void elementBodies(const QString& text, const QString& name, Visit visit) {
    const QString opening = QStringLiteral("<crs:") + name + u'>';
    const QString closing = QStringLiteral("</crs:") + name + u'>';
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(opening, pos);
        if (open < 0) return;
        const qsizetype start = open + opening.size();
        const qsizetype close = text.indexOf(closing, start);
        // Giving up here keeps the scan linear; going on would search to the end of the text again
        // for each later opening.
        if (close < 0) return;
        // The visitor returns false to stop early. Its view points into text, so whatever it keeps
        // must be copied out.
        if (!visit(QStringView(text).mid(start, close - start))) return;
        pos = close + closing.size();
    }
}

// The text of the first list item of the first element NAME that has one.
std::optional<QString> firstListItem(const QString& text, const QString& name) {
    static const QRegularExpression item(QStringLiteral(R"(<rdf:li[^>]*>([^<]*)<\/rdf:li>)"));
    std::optional<QString> found;
    elementBodies(text, name, [&](QStringView body) {
        const auto m = item.match(body);
        if (m.hasMatch()) found = m.captured(1);
        // Elements without a list item are passed over, while an item with empty text counts as
        // found and ends the search.
        return !found;
    });
    if (found) found = decodeEntities(*found);
    return found;
}

void xmpCurves(const QString& text, QHash<QString, std::vector<double>>& curves) {
    static const QRegularExpression point(
        QStringLiteral(R"(<rdf:li>\s*([0-9.]+)\s*,\s*([0-9.]+)\s*<\/rdf:li>)"));
    for (const char* suffix : {"", "Red", "Green", "Blue"}) {
        // The search includes the closing bracket of the tag, so the key without a suffix does not
        // also match the Red, Green and Blue elements.
        const QString key = QStringLiteral("ToneCurvePV2012") + QLatin1String(suffix);
        elementBodies(text, key, [&](QStringView body) {
            std::vector<double> list;
            for (auto it = point.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                // The pattern admits text such as "1.2.3" that number() refuses. Storing 0 for it
                // keeps the list in x, y pairs.
                list.push_back(number(m.captured(1)).value_or(0));
                list.push_back(number(m.captured(2)).value_or(0));
            }
            if (!list.empty()) curves.insert(key, std::move(list));
            return true;  // a later element of the same key replaces this one
        });
    }
}

void lrtemplateCurves(const QString& text, QHash<QString, std::vector<double>>& curves) {
    static const QString stem = QStringLiteral("ToneCurvePV2012");
    qsizetype pos = 0;
    while (true) {
        const qsizetype at = text.indexOf(stem, pos);
        if (at < 0) return;
        pos = at + 1;
        // A word character just before the stem means this is the tail of a longer key.
        if (at > 0 && isWordChar(text[at - 1])) continue;
        qsizetype q = at + stem.size();
        QString key = stem;
        // An unknown ending is not consumed, so the test for '=' below rejects that key.
        for (const char* suffix : {"Red", "Green", "Blue"}) {
            if (QStringView(text).mid(q).startsWith(QLatin1String(suffix))) {
                key += QLatin1String(suffix);
                q += qsizetype(std::strlen(suffix));
                break;
            }
        }
        auto skipSpace = [&] {
            while (q < text.size() && text[q].isSpace()) ++q;
        };
        skipSpace();
        if (q >= text.size() || text[q] != u'=') continue;
        ++q;
        skipSpace();
        if (q >= text.size() || text[q] != u'{') continue;
        const qsizetype close = text.indexOf(u'}', q + 1);
        if (close < 0) return;  // no brace closes any later table either
        std::vector<double> list;
        // A last comma followed by a line break leaves a piece that trims to empty text, which
        // number() refuses, so it adds no value.
        for (const QStringView piece : QStringView(text).mid(q + 1, close - q - 1).split(u',', Qt::SkipEmptyParts))
            if (const auto v = number(piece.trimmed().toString())) list.push_back(*v);
        if (!list.empty()) curves.insert(key, std::move(list));
        pos = close + 1;
    }
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Reverses QFile::encodeName, so paths from the folder walk come back as the same kind of text
// that read() encodes again.
QString pathText(const fs::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.native())); }

}  // namespace

const QSet<QString>& extensions() {
    static const QSet<QString> set{QStringLiteral("xmp"), QStringLiteral("lrtemplate")};
    return set;
}

namespace {

QString describe(Failure::Kind kind, const QString& fileName) {
    switch (kind) {
    case Failure::Kind::unreadable: return fill(qfTr("Không đọc được tệp %@."), {fileName});
    case Failure::Kind::notAFile:
        return fill(qfTr("%@ là thư mục hoặc tệp đặc biệt, không phải tệp thiết lập sẵn."), {fileName});
    case Failure::Kind::noSettings: break;
    }
    return fill(qfTr("Tệp %@ không có thông số chỉnh ảnh nào dùng được."), {fileName});
}

}  // namespace

// The base class is built before the members, so describe() reads the fileName parameter before it
// is moved from.
Failure::Failure(Kind kind, QString fileName)
    : std::runtime_error(describe(kind, fileName).toStdString()), kind(kind), fileName(std::move(fileName)) {}

QString Failure::description() const { return describe(kind, fileName); }

std::optional<double> number(const QString& text) {
    // strtod skips leading blanks and consumes nothing from empty text, which would pass the end
    // test below as 0; both are refused first.
    if (text.isEmpty() || text.front().isSpace()) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // The C locale is fixed because under a decimal-comma locale "0.5" would stop at the dot. It
    // is created once and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    const double v = strtod_l(bytes.constData(), &end, cLocale);
    // Trailing characters as in "12px" leave end short of the size, and an overflow such as
    // "1e999" becomes infinity; both give no number.
    if (end != bytes.constData() + bytes.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

Parsed xmp(const QString& text) {
    Parsed out;
    static const QRegularExpression attribute(QStringLiteral(R"re(crs:([A-Za-z0-9]+)\s*=\s*"([^"]*)")re"));
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.values.insert(m.captured(1), m.captured(2));
    }
    // Elements are read after attributes, so an element wins when both carry the same key.
    elementSettings(text, out.values);
    xmpCurves(text, out.curves);
    out.name = firstListItem(text, QStringLiteral("Name"));
    out.group = firstListItem(text, QStringLiteral("Group"));
    return out;
}

Parsed lrtemplate(const QString& text) {
    Parsed out;
    // Only quoted text, plain numbers and booleans match. A table value begins with a brace and is
    // left to lrtemplateCurves().
    static const QRegularExpression setting(
        QStringLiteral(R"re(\b([A-Za-z][A-Za-z0-9]*)\s*=\s*("[^"]*"|-?[0-9.]+|true|false)\s*,?)re"));
    for (auto it = setting.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString value = m.captured(2);
        while (value.startsWith(u'"')) value.remove(0, 1);
        while (value.endsWith(u'"')) value.chop(1);
        out.values.insert(m.captured(1), value);
    }
    lrtemplateCurves(text, out.curves);
    // An empty title still counts as present here; read() then falls back to the file name.
    if (const auto title = out.values.constFind(QStringLiteral("title")); title != out.values.cend()) {
        out.name = *title;
    } else {
        static const QRegularExpression internal(QStringLiteral(R"re(internalName\s*=\s*"([^"]*)")re"));
        if (const auto m = internal.match(text); m.hasMatch()) out.name = m.captured(1);
    }
    return out;
}

Imported read(const QString& path) {
    const QString fileName = fileNameOf(path);
    const QFileInfo info(path);
    // A pipe named like a preset would block the open for ever; a folder has no bytes.
    if (info.exists() && !imaging::isRegularFile(fs::path(QFile::encodeName(path).toStdString())))
        throw Failure(Failure::Kind::notAFile, fileName);
    // A missing file passes both checks and is refused when the open fails. A file of exactly the
    // cap is accepted.
    if (info.size() > maxFileBytes) throw Failure(Failure::Kind::unreadable, fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(Failure::Kind::unreadable, fileName);
    // In pieces, so a file that is larger than it said (or has no size)
    // still stops at the cap, and a small file costs a small buffer.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::clamp<qint64>(file.size(), 0, maxFileBytes)));
    char piece[64 * 1024];
    qint64 got = 0;
    while ((got = file.read(piece, sizeof piece)) > 0) {
        bytes.append(piece, qsizetype(got));
        if (bytes.size() > maxFileBytes) throw Failure(Failure::Kind::unreadable, fileName);
    }
    // read() returns 0 at the end and -1 on an error, so a partly read file is refused instead of
    // parsed.
    if (got < 0) throw Failure(Failure::Kind::unreadable, fileName);

    // Latin-1 maps every byte to a character, so text that is not valid UTF-8 still decodes and
    // its ASCII keys stay readable.
    const QString text = bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    const Parsed parsed = info.suffix().toLower() == QLatin1String("lrtemplate") ? lrtemplate(text) : xmp(text);
    Imported out = convert(parsed.values, parsed.curves);
    if (out.groups.empty()) throw Failure(Failure::Kind::noSettings, fileName);

    // A blank name gives way to the file name without its last suffix: "Warm.v2.xmp" becomes
    // "Warm.v2". A usable name keeps its surrounding blanks.
    out.name = parsed.name && !trimBlanks(*parsed.name).isEmpty() ? *parsed.name : info.completeBaseName();
    if (parsed.group) {
        if (QString group = trimBlanks(*parsed.group); !group.isEmpty()) out.group = std::move(group);
    }
    return out;
}

QStringList files(const QStringList& paths) {
    QStringList out;
    QCollator finderOrder(uiLocale());
    // Digits compare by value, so "Look 2" comes before "Look 10".
    finderOrder.setNumericMode(true);
    finderOrder.setCaseSensitivity(Qt::CaseInsensitive);
    auto accepted = [](const QString& path) { return extensions().contains(QFileInfo(path).suffix().toLower()); };

    for (const QString& item : paths) {
        const fs::path root(QFile::encodeName(item).toStdString());
        std::error_code ec;
        // status() follows links, so a link to a folder that is itself given as a path is walked.
        const fs::file_status status = fs::status(root, ec);
        if (ec || !fs::exists(status)) continue;
        if (!fs::is_directory(status)) {
            if (accepted(item)) out.push_back(item);
            continue;
        }
        QStringList found;
        // Links to folders are listed by name but never entered: a link back
        // up the tree would otherwise never end.
        fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
        // An error ends the walk of this folder only; files already found are kept and the next
        // path is still handled.
        for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
            const fs::directory_entry& entry = *walk;
            if (entry.path().filename().native().starts_with('.')) {
                std::error_code typeError;
                // Must be set before the next increment, which would otherwise descend into the
                // hidden folder.
                if (entry.is_directory(typeError)) walk.disable_recursion_pending();
                continue;
            }
            const QString path = pathText(entry.path());
            if (accepted(path)) found.push_back(path);
        }
        // Sorting happens per folder, so the order of the given paths is kept between them.
        std::stable_sort(found.begin(), found.end(),
                         [&](const QString& a, const QString& b) { return finderOrder.compare(a, b) < 0; });
        out += found;
    }
    return out;
}

}  // namespace qf::PresetImport
