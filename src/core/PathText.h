#pragma once
// File paths as text without losing a byte. Linux names are bytes: most are
// UTF-8, but a card written by another system may hold names in Latin-1 or
// another code page. A byte that is not part of valid UTF-8 is carried in the
// text as one of the lone surrogates U+DC80…U+DCFF (the "surrogate escape" of
// other languages' runtimes) and turned back into the same byte, so a file a
// scan lists is the file that opens, and a copy keeps its name's bytes.
// Any thread.
#include <QString>

#include <filesystem>

namespace qf {

QString pathText(const std::filesystem::path& path);
std::filesystem::path pathOf(const QString& text);

// Whether the character at i carries one escaped byte (a lone U+DC80…U+DCFF,
// not the second half of a surrogate pair).
bool escapedByteAt(const QString& text, qsizetype i);

}  // namespace qf
