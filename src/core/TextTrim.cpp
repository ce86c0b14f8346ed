#include "core/TextTrim.h"

namespace qf {

namespace {

bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

const QString kEllipsis = QStringLiteral("\u2026");

}  // namespace

QString trimSpacesAndTabs(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpaceOrTab(text[begin])) ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

QString shortenedText(const QString& text, qsizetype maxChars) {
    // Walk code points up to the bound: where the one before the ellipsis ends,
    // and whether the text goes on past the bound.
    qsizetype chars = 0, cut = 0, i = 0;
    while (i < text.size()) {
        if (chars == maxChars) return text.left(cut) + kEllipsis;
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (++chars == maxChars - 1) cut = i;
    }
    return text;
}

QString shortenedText(std::string_view utf8, qsizetype maxChars) {
    qsizetype chars = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == maxChars) return QString::fromUtf8(utf8.data(), qsizetype(cut)) + kEllipsis;
        if (chars++ == maxChars - 1) cut = i;
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString quotedName(const QString& name, qsizetype maxChars) {
    if (name.size() <= maxChars) return name;
    auto pairAt = [&](qsizetype i) {
        return name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
    };
    // Code points kept from each end, walked from that end; nothing is cut
    // when the two walks meet.
    const qsizetype headChars = (maxChars - 1) / 2, tailChars = maxChars - 1 - headChars;
    qsizetype head = 0;
    for (qsizetype n = 0; n < headChars && head < name.size(); ++n) head += pairAt(head) ? 2 : 1;
    qsizetype tail = name.size();
    for (qsizetype n = 0; n < tailChars && tail > head; ++n)
        tail -= tail >= 2 && pairAt(tail - 2) ? 2 : 1;
    if (tail <= head) return name;
    // One code point more beyond the walks means the name is longer than the bound.
    const qsizetype rest = tail - head;
    if (rest == 1 || (rest == 2 && pairAt(head))) return name;
    return name.left(head) + kEllipsis + name.mid(tail);
}

}  // namespace qf
