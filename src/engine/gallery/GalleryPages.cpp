/*
 * Builds the gallery's two HTML pages and translates between file names and URL paths. indexPage()
 * joins one figure for each name, and viewerPage() shows a single picture with links to its
 * neighbours in the same order. Names enter the markup in two forms: encodePathName() for the
 * links and escapeHtml() for visible text and attributes. percentDecode() is the way back from a
 * requested path to a name.
 */
#include "engine/gallery/GalleryPages.h"

#include <QStringDecoder>

#include "core/Localization.h"

namespace qf::gallery {

namespace {

// Bytes not listed here are percent-encoded, among them the percent sign, the question mark and
// the hash, which would otherwise change how a URL is split. The slash stays as it is.
bool staysInPath(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '@': case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
        case '+': case ',': case '-': case '.': case '/': case ':': case ';': case '=':
        case '_': case '~':
            return true;
        default:
            return false;
    }
}

// Returns -1 for anything but a hex digit, which percentDecode() uses to refuse a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lines both pages open with, up to and including the opening style tag.
QString pageHead(const QString& escapedTitle) {
    // The title is inserted as given, so callers must escape it first. The style element is left
    // open: each page adds its own rules and closes it.
    return QStringLiteral("<!doctype html><html lang=\"vi\"><head><meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<title>") +
           escapedTitle + QStringLiteral("</title>\n<style>\n");
}

// The square aspect ratio reserves each picture's place before it loads, so the grid does not jump
// while lazy images arrive.
const char* const indexStyle =
    "body{margin:0;font:15px -apple-system,system-ui,sans-serif;background:#111;color:#eee}\n"
    "header{padding:16px}h1{font-size:19px;margin:0 0 4px}p{margin:0;color:#aaa;font-size:13px}\n"
    "main{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:6px;padding:0 6px 24px}\n"
    "figure{margin:0}img{width:100%;aspect-ratio:1;object-fit:contain;border-radius:4px;display:block;"
    "background:#1c1c1c}\n"
    "figcaption{font-size:11px;color:#999;padding:3px 2px 6px;overflow:hidden;white-space:nowrap;"
    "text-overflow:ellipsis}\n"
    "a{color:#f2b544}\n";

// The height is given twice so that browsers without the dvh unit keep the vh value. The zero
// min-height lets a tall picture shrink, leaving the navigation on screen.
const char* const viewerStyle =
    "body{margin:0;font:15px -apple-system,system-ui,sans-serif;background:#000;color:#eee;display:flex;"
    "flex-direction:column;height:100vh;height:100dvh}\n"
    ".pic{flex:1;min-height:0;display:flex;align-items:center;justify-content:center}\n"
    "img{max-width:100%;max-height:100%;object-fit:contain}\n"
    "nav{display:flex;justify-content:space-between;align-items:center;padding:10px 14px;gap:8px}\n"
    "a{color:#f2b544;text-decoration:none}.dl{background:#f2b544;color:#111;padding:7px 14px;"
    "border-radius:16px;font-weight:600}\n"
    "small{color:#999}\n";

// The picture links to its viewer page under /v/ and is loaded from /t/, while the download link
// uses /p/, the path from which viewerPage() takes its image.
QString figure(const QString& name) {
    const QString enc = encodePathName(name);
    const QString esc = escapeHtml(name);
    return QStringLiteral("<figure><a href=\"/v/") + enc + QStringLiteral("\"><img loading=\"lazy\" src=\"/t/") +
           enc + QStringLiteral("\" alt=\"") + esc + QStringLiteral("\"></a>\n<figcaption>") + esc +
           QStringLiteral(" · <a href=\"/p/") + enc + QStringLiteral("\" download=\"") + esc +
           QStringLiteral("\">") + qfTr("Tải về") + QStringLiteral("</a></figcaption></figure>");
}

}  // namespace

QString escapeHtml(const QString& text) {
    QString out = text;
    // The ampersand has to be replaced first; done later, it would escape the ampersands that the
    // other two replacements insert. Single quotes are left alone, so attributes holding the
    // result must use double quotes.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString encodePathName(const QString& name) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = name.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // char may be signed, and a negative value shifted right would index outside the hex
        // table. A space, 0x20, becomes %20, and a letter of three UTF-8 bytes becomes three
        // escapes.
        const auto c = static_cast<unsigned char>(ch);
        if (staysInPath(c)) {
            out += QLatin1Char(static_cast<char>(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

// Undoes encodePathName(), and gives nullopt for a broken escape or bytes that are not UTF-8. A
// plus sign stays a plus sign. Since %2F decodes to a slash, the result may hold separators that
// were not visible in the path.
std::optional<QString> percentDecode(const QByteArray& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            bytes += path[i];
            continue;
        }
        // Two digits must follow the percent sign: "%4" has size 2 and is refused, while "%41" has
        // size 3 and gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= path.size()) return std::nullopt;
        const int hi = hexValue(path[i + 1]);
        const int lo = hexValue(path[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Decoding waits until all bytes are collected, because one character may be spread over
    // several escapes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QString indexPage(const QString& title, const QStringList& order) {
    const QString escTitle = escapeHtml(title);
    const QString count = qfTr("%n ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.", nullptr,
                               int(order.size()));
    QStringList items;
    items.reserve(order.size());
    // The figures keep the order of the list; an empty list gives a valid page with an empty grid.
    for (const QString& name : order) items << figure(name);
    return pageHead(escTitle) + QLatin1String(indexStyle) +
           QStringLiteral("</style></head><body>\n<header><h1>") + escTitle + QStringLiteral("</h1><p>") + count +
           QStringLiteral("</p></header>\n<main>\n") + items.join(u'\n') +
           QStringLiteral("\n</main></body></html>");
}

// The index must lie within the list, as at() does not accept any other. For index 0 of three
// names the counter reads 1/3, there is no previous link, and next leads to the second name.
QString viewerPage(const QStringList& order, int index) {
    const QString& name = order.at(index);
    const QString enc = encodePathName(name);
    const QString esc = escapeHtml(name);
    const int total = static_cast<int>(order.size());
    const QString previous =
        index > 0 ? QStringLiteral("<a href=\"/v/") + encodePathName(order.at(index - 1)) + QStringLiteral("\">") +
                        qfTr("‹ Trước") + QStringLiteral("</a>")
                  : QStringLiteral("<span></span>");
    const QString next =
        index + 1 < total ? QStringLiteral("<a href=\"/v/") + encodePathName(order.at(index + 1)) +
                                QStringLiteral("\">") + qfTr("Sau ›") + QStringLiteral("</a>")
                          : QStringLiteral("<span></span>");
    return pageHead(esc) + QLatin1String(viewerStyle) + QStringLiteral("</style></head><body>\n") +
           QStringLiteral("<nav><a href=\"/\">") + qfTr("‹ Tất cả ảnh") + QStringLiteral("</a><small>") +
           QString::number(index + 1) + u'/' + QString::number(total) + QStringLiteral("</small></nav>\n") +
           QStringLiteral("<div class=\"pic\"><img src=\"/p/") + enc + QStringLiteral("\" alt=\"") + esc +
           QStringLiteral("\"></div>\n<nav>") + previous + QStringLiteral("<a class=\"dl\" href=\"/p/") + enc +
           QStringLiteral("\" download=\"") + esc + QStringLiteral("\">") + qfTr("Tải về") +
           QStringLiteral("</a>") + next + QStringLiteral("</nav>\n</body></html>");
}

}  // namespace qf::gallery
