/*
 * Works out where each imported photo goes and what it is called. names() groups the items into
 * shots, gives each shot a number, has name() expand the template with it, then numbers the names
 * that clash within one target folder, which it asks of folder(). Clashes are counted only among
 * the items passed in, so names already taken on the disk are a matter for the copying step.
 * numberingProblem() has to be asked before names(), which stops counting at the largest number
 * instead of failing.
 */
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <limits>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "engine/export/OutputNames.h"
#include "model/importer/Importer.h"

namespace qf {

namespace {

const QString kDefaultTemplate = QStringLiteral("{su-kien}_{so}");

QString cleanEvent(const QString& event) { return trimSpacesAndTabs(cleanFileName(event)); }

// Only the last dot splits a name: "a.b.jpg" has the base "a.b" and the suffix "jpg".
QString baseOf(const QString& path) { return QFileInfo(path).completeBaseName(); }
QString suffixOf(const QString& path) { return QFileInfo(path).suffix(); }
QString parentOf(const QString& path) { return QFileInfo(path).path(); }

QString trimChars(QString text, const QString& chars) {
    qsizetype start = 0, end = text.size();
    while (start < end && chars.contains(text[start])) ++start;
    while (end > start && chars.contains(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// The C locale keeps the digits in file names the same whatever language the user runs; the time
// is the local one.
QString posixFormat(const QDateTime& date, const QString& pattern) {
    return QLocale::c().toString(date.toLocalTime(), pattern);
}

}  // namespace

// The dots are counted after cleaning, on the text that is really used. "..raw" gives "raw", inner
// dots stay, and a text of dots alone comes out empty, so callers must handle an empty result.
QString importSafeComponent(const QString& text) {
    QString out = cleanFileName(text);
    qsizetype dots = 0;
    while (dots < out.size() && out[dots] == u'.') ++dots;
    return out.mid(dots);
}

QList<std::pair<QString, QString>> Importer::tokens() {
    return {{"{su-kien}", qfTr("Tên sự kiện")},
            {"{so}", qfTr("Số thứ tự 0001 (RAW và JPG cùng tấm chung số)")},
            {"{ngay}", qfTr("Ngày chụp 2026-10-29")},
            {"{nam}", qfTr("Năm chụp")},
            {"{thang}", qfTr("Tháng chụp")},
            {"{gio}", qfTr("Giờ chụp 093015")},
            {"{ten-goc}", qfTr("Tên gốc trên thẻ (IMG_1234)")},
            {"{may}", qfTr("Đời máy ảnh")}};
}

QString Importer::folder(const Item& item, const ImportSettings& settings) {
    const QString root = settings.destination;
    const QString event = cleanEvent(settings.event);
    QString component;
    if (settings.byDay) {
        // Formatted in the user's locale as the folder rule asks; digits stay
        // Latin for the ISO pattern in every locale we ship.
        component = QLocale::system().toString(item.date.toLocalTime(), QStringLiteral("yyyy-MM-dd"));
        if (!event.isEmpty()) component += u' ' + event;
    } else {
        component = importSafeComponent(event);
    }
    // Without day folders and without an event there is no subfolder, and the photos go straight
    // into the destination.
    if (component.isEmpty()) return root;
    return QDir(root).filePath(component);
}

QString Importer::name(const QString& templateText, const Item& item, std::int64_t number, const QString& event) {
    QString eventValue = cleanEvent(event);
    // Without an event the word for a photo, in the interface language, as
    // the sheet's example shows it ("Anh", without marks, in Vietnamese).
    if (eventValue.isEmpty()) eventValue = qfTr("Anh", "file name word for a photo");
    // Four digits are a minimum, not a limit: 7 gives "0007" and 12345 stays "12345", so nothing
    // is cut off.
    const QString numberText = QString::asprintf("%04lld", static_cast<long long>(number));
    QString camera = item.camera.value_or(QString());
    camera.replace(u' ', u'-');
    const QList<std::pair<QString, QString>> values = {
        {"{su-kien}", eventValue},
        {"{so}", numberText},
        {"{ngay}", posixFormat(item.date, "yyyy-MM-dd")},
        {"{nam}", posixFormat(item.date, "yyyy")},
        {"{thang}", posixFormat(item.date, "MM")},
        {"{gio}", posixFormat(item.date, "HHmmss")},
        {"{ten-goc}", baseOf(item.url)},
        {"{may}", camera},
    };
    // One pass over the template, so a value holding a token's text is not expanded again.
    QString out;
    for (qsizetype i = 0; i < templateText.size();) {
        bool matched = false;
        if (templateText[i] == u'{') {
            for (const auto& [token, value] : values) {
                if (QStringView(templateText).mid(i).startsWith(token)) {
                    out += value;
                    i += token.size();
                    matched = true;
                    break;
                }
            }
        }
        // A brace that opens no known token is copied as it stands, and the scan goes on with the
        // next character.
        if (!matched) out += templateText[i++];
    }
    // Cleaned after expansion because the template's own text, the camera and the original name
    // come in uncleaned. An empty value leaves doubled underscores: "A_{may}_0001" without a
    // camera gives "A__0001", then "A_0001". One replacement pass turns "___" into "__", hence the
    // loop.
    out = trimSpacesAndTabs(cleanFileName(out));
    while (out.contains(QStringLiteral("__"))) out.replace(QStringLiteral("__"), QStringLiteral("_"));
    out = trimChars(out, QStringLiteral("_- "));
    // A name starting with a dot would be a hidden file the library never lists.
    out = importSafeComponent(out);
    out = trimChars(out, QStringLiteral("_- "));
    // A template such as "---" is trimmed to nothing; the photo then keeps its original base name.
    return out.isEmpty() ? baseOf(item.url) : out;
}

std::optional<QString> Importer::numberingProblem(const QList<Item>& items, const ImportSettings& settings) {
    if (!settings.rename) return std::nullopt;
    QSet<QString> shots;
    for (const Item& item : items) shots.insert(parentOf(item.url) + u'/' + baseOf(item.url));
    const std::int64_t first = std::max<std::int64_t>(settings.startNumber, 0);
    // The last number used is first + shots - 1. Subtracting from the maximum tests this without
    // overflowing: with first one below the maximum, two shots fit (1 >= 1) and three do not (1 >=
    // 2).
    if (shots.isEmpty() || std::numeric_limits<std::int64_t>::max() - first >= std::int64_t(shots.size()) - 1)
        return std::nullopt;
    return qfTr("Số thứ tự bắt đầu quá lớn để đánh số các ảnh này. Hãy chọn một số nhỏ hơn.");
}

QString Importer::fileName(const Item& item) { return QFileInfo(item.url).fileName(); }

QHash<QString, QString> Importer::names(const QList<Item>& items, const ImportSettings& settings) {
    QHash<QString, QString> result;
    // Names that are kept get no clash numbering here, even when two source folders hold the same
    // one.
    if (!settings.rename) {
        for (const Item& item : items) result.insert(item.url, fileName(item));
        return result;
    }
    const QString templ = trimSpacesAndTabs(settings.templateText).isEmpty() ? kDefaultTemplate : settings.templateText;
    std::int64_t counter = std::max<std::int64_t>(settings.startNumber, 0);
    QHash<QString, std::int64_t> numbers;
    QList<QString> bases;
    bases.reserve(items.size());
    for (const Item& item : items) {
        // The parent folder is part of the shot, so A/IMG_1.CR3 and A/IMG_1.JPG share a number
        // while B/IMG_1.JPG takes the next. numberingProblem() builds the same key and has to stay
        // in step with this.
        const QString shot = parentOf(item.url) + u'/' + baseOf(item.url);
        auto it = numbers.find(shot);
        if (it == numbers.end()) {
            it = numbers.insert(shot, counter);
            // At the largest number the counter stays (the names then clash and
            // get "-n"); numberingProblem tells a run to refuse before that.
            if (counter < std::numeric_limits<std::int64_t>::max()) ++counter;
        }
        bases << name(templ, item, *it, settings.event);
    }
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const QString suffix = u'.' + suffixOf(item.url);
        // Compared in lower case, since a volume may treat "Hoi.JPG" and "Hoi.jpg" as one file.
        // The folder and suffix belong to the key: a second "Hoi.jpg" in the same folder becomes
        // "Hoi-2.jpg", while "Hoi.cr3" keeps its name beside it.
        const QString clash = folder(item, settings) + u'/' + (bases[i] + suffix).toLower();
        const int n = ++seen[clash];
        result.insert(item.url, n >= 2 ? bases[i] + u'-' + QString::number(n) + suffix : bases[i] + suffix);
    }
    return result;
}

}  // namespace qf
