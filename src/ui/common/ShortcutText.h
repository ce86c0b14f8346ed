#pragma once
// Key combinations written with the layout's glyphs (⌘ ⇧ ⌥ ⌃) turned into
// Qt's own: ⌘ is Ctrl, ⌃ is Meta, ⌥ is Alt, ⇧ is Shift, but for the few
// combinations that have a Linux one of their own (core/ShortcutGlyphs.h).
// Texts keep the glyphs as translation keys; what the person reads is the
// platform's native form.
#include <QKeySequence>
#include <QString>

namespace qf::ui {

// "⇧⌘Z" → Shift+Ctrl+Z; "⌘−" → Ctrl+-. Empty for a text that is no combination.
QKeySequence glyphSequence(const QString& glyphs);
// Every parenthesised combination with a modifier glyph, e.g. the "(⇧⌘Z)" of
// "Làm lại (⇧⌘Z)", and every bare one ending in a letter or digit ("Phím
// ⌥⌘P."), rewritten in the native text of the platform.
QString withNativeShortcuts(const QString& text);
// Every combination with a modifier glyph anywhere in a sentence ("⌘Z để
// quay lại", "⌘↩"), its key one letter, digit or ↩ (Return), in native text.
QString withNativeKeys(const QString& text);
// A key column text ("⌘Z  /  ⇧⌘Z", "⌘+  ⌘−"): every word with a modifier
// glyph in native text, everything else (spacing, slashes, single keys) kept.
QString nativeKeyText(const QString& keys);

}  // namespace qf::ui
