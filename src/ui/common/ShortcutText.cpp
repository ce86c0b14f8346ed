#include "ui/common/ShortcutText.h"

#include "core/ShortcutGlyphs.h"

namespace qf::ui {

QKeySequence glyphSequence(const QString& glyphs) {
    // The text's own conversion, so a menu's shortcut is the combination its
    // tooltips and the shortcuts sheet name.
    const QString keys = nativeShortcutText(glyphs.trimmed());
    if (keys.isEmpty()) return {};
    return QKeySequence(keys, QKeySequence::PortableText);
}

QString withNativeShortcuts(const QString& text) { return nativeShortcutText(text); }

QString withNativeKeys(const QString& text) { return nativeShortcutText(text); }

QString nativeKeyText(const QString& keys) { return nativeShortcutText(keys); }

}  // namespace qf::ui
