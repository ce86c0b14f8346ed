#pragma once
// Texts name key combinations with the layout's glyphs (⌘ ⇧ ⌥ ⌃): they stay the
// translation keys, but a person on Linux reads Ctrl, Shift, Alt and Meta, in
// the order and form Qt's native key text uses ("⇧⌘Z" → "Ctrl+Shift+Z").
// A few combinations that Linux desktops keep for themselves (those with the
// Super key) or that break a Linux habit have their own Linux combination
// ("⌃⌘I" → "Ctrl+I", "⌃⌘S" → "F9", "⌥⌘A" → "Ctrl+A", "⌃Tab" → "Ctrl+Tab"),
// here in one table that menus, the shortcuts sheet, tooltips and the tab
// strip's keys all read.
#include <QString>

namespace qf {

// Every glyph combination anywhere in the text rewritten: "(⇧⌘U)", "⌘F tìm",
// "⌘/⇧ chọn nhiều", "⌘ + bấm". Glyphs with no key after them become the bare
// modifier names ("Ctrl", "Ctrl+Alt"). A text without glyphs comes back as it is.
QString nativeShortcutText(const QString& text);

// True when the text still holds one of the four glyphs.
bool hasShortcutGlyph(const QString& text);

}  // namespace qf
