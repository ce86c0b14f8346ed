#pragma once
// Text from outside (file names, settings files, a model's words, camera
// fields) made safe to show or to use as a name: control characters and the
// bidirectional formatting characters go. Controls would drive a terminal,
// break a one-line-per-photo output or cut a path at a NUL; a right-to-left
// override or isolate makes what follows read reversed, so "IMG_", U+202E,
// "gpj.exe" looks like a photo. Any thread.
#include <QString>

namespace qf {

// C0 controls, DEL, C1 controls, and the bidirectional marks, embeddings,
// overrides and isolates (U+061C, U+200E, U+200F, U+202A–U+202E, U+2066–U+2069).
bool isControlOrBidi(char32_t c);

// U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR: not controls, but
// they break a line wherever text is laid out, as "\n" does.
bool isLineSeparator(char32_t c);

// The text without any of those characters, line breaks and the two
// separators included; at most `limit` characters (not bytes; negative: no
// limit).
QString printableText(const QString& text, int limit = -1);

// The same, but line breaks ("\n") stay: for multi-line labels where a
// model's paragraphs are content. The two separators still go, as "\r"
// does: what reads the text counts and trims its lines at "\n" only.
QString printableLines(const QString& text);

}  // namespace qf
