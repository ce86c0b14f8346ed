#include "core/PathText.h"

#include <QByteArray>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <climits>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qf {

namespace {

// The length of the valid UTF-8 sequence at i, with its code point; 0 when
// the bytes there are not one (overlong forms and surrogates included).
int sequenceAt(const std::string& s, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int length;
    char32_t min;
    if ((b & 0xE0) == 0xC0) {
        length = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + std::size_t(length) > s.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + std::size_t(k));
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Where the folder named by an absolute text really is, links followed;
// nothing when it is not a folder that exists (the system would refuse a
// ".." after it, so the text is taken as written).
std::optional<std::filesystem::path> realFolder(const QString& text) {
    char* real = ::realpath(pathOf(text).c_str(), nullptr);
    if (!real) return std::nullopt;
    std::filesystem::path path(real);
    std::free(real);
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return std::nullopt;
    return path;
}

}  // namespace

QString pathText(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        if (const int length = sequenceAt(bytes, i, cp)) {
            out += QString::fromUcs4(&cp, 1);
            i += std::size_t(length);
        } else {
            out += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return out;
}

bool escapedByteAt(const QString& text, qsizetype i) {
    const char16_t u = text[i].unicode();
    return u >= 0xDC80 && u <= 0xDCFF && !(i > 0 && text[i - 1].isHighSurrogate());
}

bool hasEscapedBytes(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (escapedByteAt(text, i)) return true;
    return false;
}

std::string pathHex(const QString& text) {
    return QByteArray::fromStdString(pathOf(text).native()).toHex().toStdString();
}

std::optional<QString> pathFromHex(std::string_view hex) {
    // Checked before decoding: a stored value may be any length.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * std::size_t(PATH_MAX)) return std::nullopt;
    const QByteArray lower = QByteArray(hex.data(), qsizetype(hex.size())).toLower();
    const QByteArray bytes = QByteArray::fromHex(lower);
    if (bytes.isEmpty() || bytes.toHex() != lower || bytes.contains('\0')) return std::nullopt;
    return pathText(bytes.toStdString());
}

QString absolutePathText(const QString& text) {
    // Most paths are already standard: they are returned without splitting.
    if (text.startsWith(u'/') && text.size() > 1 && !text.endsWith(u'/') && !text.contains(QLatin1String("//")) &&
        !text.contains(QLatin1String("/./")) && !text.contains(QLatin1String("/../")) &&
        !text.endsWith(QLatin1String("/.")) && !text.endsWith(QLatin1String("/..")))
        return text;
    QString absolute = text;
    if (!text.startsWith(u'/')) {
        // The working folder's own bytes (Qt's view of it would lose those
        // that are not UTF-8). A working folder removed meanwhile has no path:
        // the text is then taken from the root.
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        absolute = (ec ? QString() : pathText(here)) + u'/' + text;
    }
    QStringList kept;
    for (const QString& segment : absolute.split(u'/')) {
        if (segment.isEmpty() || segment == u".") continue;
        if (segment == u"..") {
            if (kept.isEmpty()) continue;  // ".." above the root stays at the root
            // The system goes up from where the folder named so really is:
            // after a link, that is not the segment written before.
            const std::optional<std::filesystem::path> real = realFolder(u'/' + kept.join(u'/'));
            kept.removeLast();
            if (real && realFolder(u'/' + kept.join(u'/')) != real->parent_path()) {
                kept = pathText(real->parent_path()).split(u'/', Qt::SkipEmptyParts);
            }
            continue;
        }
        kept << segment;
    }
    return u'/' + kept.join(u'/');
}

std::filesystem::path pathOf(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else if (escapedByteAt(text, i)) {
            out += char(u - 0xDC00);
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return std::filesystem::path(std::move(out));
}

bool nameFits(const QString& name) { return pathOf(name).native().size() <= kMaxNameBytes; }

QString fittedName(const QString& name) {
    if (nameFits(name)) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype split = dot > 0 ? dot : name.size();
    return fittedName(name.left(split), name.mid(split));
}

QString fittedName(const QString& stem, const QString& ending) {
    if (nameFits(stem + ending)) return stem + ending;
    const std::size_t endingBytes = pathOf(ending).native().size();
    if (endingBytes >= kMaxNameBytes) return fittedName(stem + ending, QString());
    const std::size_t room = kMaxNameBytes - endingBytes;
    // Whole characters from the start, as many as the room takes.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0;
    std::size_t used = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        used += pathOf(stem.mid(kept, at - kept)).native().size();
        if (used > room) break;
        kept = at;
    }
    return stem.left(kept) + ending;
}

}  // namespace qf
