#include "core/PrintableText.h"

namespace qf {

namespace {

// UTF-16 in and out, so a lone surrogate that carries a byte of a file name
// (PathText.h) stays as it is; the limit counts characters, a surrogate pair
// being one.
QString filtered(const QString& text, int limit, bool keepLineBreaks) {
    QString out;
    out.reserve(text.size());
    int count = 0;
    for (qsizetype i = 0; i < text.size() && (limit < 0 || count < limit); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if ((isControlOrBidi(c.unicode()) && !(keepLineBreaks && c == u'\n')) ||
                   isLineSeparator(c.unicode())) {
            continue;
        } else {
            out += c;
        }
        ++count;
    }
    return out;
}

}  // namespace

bool isControlOrBidi(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x061c || c == 0x200e || c == 0x200f ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isLineSeparator(char32_t c) { return c == 0x2028 || c == 0x2029; }

QString printableText(const QString& text, int limit) { return filtered(text, limit, false); }

QString printableLines(const QString& text) { return filtered(text, -1, true); }

}  // namespace qf
