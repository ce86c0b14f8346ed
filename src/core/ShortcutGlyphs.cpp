#include "core/ShortcutGlyphs.h"

#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace qf {

namespace {

constexpr char16_t kCommand = u'\u2318';  // ⌘
constexpr char16_t kShift = u'\u21E7';    // ⇧
constexpr char16_t kOption = u'\u2325';   // ⌥
constexpr char16_t kControl = u'\u2303';  // ⌃

bool isGlyph(QChar c) {
    const char16_t u = c.unicode();
    return u == kCommand || u == kShift || u == kOption || u == kControl;
}

// Named keys written out after the glyphs ("⇧Tab"); anything else is one character.
constexpr std::array<const char16_t*, 8> kNamedKeys{u"Tab", u"Space", u"Return", u"Enter",
                                                    u"Esc", u"Delete", u"Backspace", u"Home"};

// The layout's combinations that are no good on Linux, each with the one it
// has here. Desktops keep the Super (Meta) key for themselves, and Ctrl+A is
// where people look for "select all". The one table of them: menus, the
// shortcuts sheet and every tooltip read their combinations through it.
struct LinuxCombination {
    const char16_t* glyphs;
    const char16_t* keys;  // portable text
};
constexpr std::array<LinuxCombination, 5> kLinuxCombinations{{
    {u"\u2303\u2318I", u"Ctrl+I"},  // ⌃⌘I import from a memory card
    {u"\u2303\u2318S", u"F9"},      // ⌃⌘S show or hide the folder pane, as other Linux programs' side panes
    {u"\u2325\u2318A", u"Ctrl+A"},  // ⌥⌘A select all (text fields keep their own Ctrl+A)
    // ⌃Tab / ⌃⇧Tab next and previous project tab: Ctrl, as every Linux tabbed window.
    {u"\u2303Tab", u"Ctrl+Tab"},
    {u"\u2303\u21E7Tab", u"Ctrl+Shift+Tab"},
}};

// The Linux combination for the one written at i, and how many characters it takes.
std::optional<std::pair<QString, qsizetype>> linuxCombinationAt(const QString& text, qsizetype i) {
    for (const LinuxCombination& c : kLinuxCombinations) {
        const QString glyphs = QString::fromUtf16(c.glyphs);
        const qsizetype end = i + glyphs.size();
        if (QStringView(text).mid(i).startsWith(glyphs) && (end >= text.size() || !text[end].isLetterOrNumber()))
            return std::pair{QString::fromUtf16(c.keys), glyphs.size()};
    }
    return std::nullopt;
}

}  // namespace

bool hasShortcutGlyph(const QString& text) {
    for (QChar c : text)
        if (isGlyph(c)) return true;
    return false;
}

QString nativeShortcutText(const QString& text) {
    if (!hasShortcutGlyph(text)) return text;
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isGlyph(text[i])) {
            out += text[i++];
            continue;
        }
        if (const auto mapped = linuxCombinationAt(text, i)) {
            out += mapped->first;
            i += mapped->second;
            continue;
        }
        bool meta = false, ctrl = false, alt = false, shift = false;
        for (; i < n && isGlyph(text[i]); ++i) {
            switch (text[i].unicode()) {
                case kCommand: ctrl = true; break;
                case kControl: meta = true; break;
                case kOption: alt = true; break;
                default: shift = true;
            }
        }
        // Qt's native order on Linux: Meta, Ctrl, Alt, Shift.
        QStringList parts;
        if (meta) parts << QStringLiteral("Meta");
        if (ctrl) parts << QStringLiteral("Ctrl");
        if (alt) parts << QStringLiteral("Alt");
        if (shift) parts << QStringLiteral("Shift");
        QString key;
        qsizetype consumed = 0;
        if (i < n && !text[i].isSpace() && text[i] != u')') {
            for (const char16_t* name : kNamedKeys) {
                const QString word = QString::fromUtf16(name);
                if (QStringView(text).mid(i).startsWith(word) &&
                    (i + word.size() >= n || !text[i + word.size()].isLetterOrNumber())) {
                    key = word;
                    consumed = word.size();
                    break;
                }
            }
            // "⌘/⇧": a slash between two modifiers separates them, it is no key.
            const bool separator = text[i] == u'/' && i + 1 < n && isGlyph(text[i + 1]);
            if (key.isEmpty() && !separator) {
                key = text[i] == u'\u2212'   ? QStringLiteral("-")
                      : text[i] == u'\u21A9' ? QStringLiteral("Return")  // ↩
                                              : QString(text[i]).toUpper();
                consumed = 1;
            }
        }
        out += parts.join(u'+');
        if (!key.isEmpty()) {
            out += u'+' + key;
            i += consumed;
        }
    }
    return out;
}

}  // namespace qf
