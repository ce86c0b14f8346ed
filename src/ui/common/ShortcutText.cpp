#include "ui/common/ShortcutText.h"

#include "core/ShortcutGlyphs.h"

namespace qf::ui {

QKeySequence glyphSequence(const QString& glyphs) {
    QString spec;
    QString key;
    for (QChar c : glyphs) {
        switch (c.unicode()) {
            case 0x2318: spec += QStringLiteral("Ctrl+"); break;   // ⌘
            case 0x2303: spec += QStringLiteral("Meta+"); break;   // ⌃
            case 0x2325: spec += QStringLiteral("Alt+"); break;    // ⌥
            case 0x21E7: spec += QStringLiteral("Shift+"); break;  // ⇧
            case 0x2212: key += QLatin1Char('-'); break;           // − (minus sign)
            default: key += c;
        }
    }
    key = key.trimmed();
    if (key.isEmpty()) return {};
    return QKeySequence(spec + key.toUpper(), QKeySequence::PortableText);
}

QString withNativeShortcuts(const QString& text) { return nativeShortcutText(text); }

QString withNativeKeys(const QString& text) { return nativeShortcutText(text); }

QString nativeKeyText(const QString& keys) { return nativeShortcutText(keys); }

}  // namespace qf::ui
