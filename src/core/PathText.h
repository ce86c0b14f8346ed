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
#include <optional>
#include <string>
#include <string_view>

namespace qf {

QString pathText(const std::filesystem::path& path);
std::filesystem::path pathOf(const QString& text);

// Whether the character at i carries one escaped byte (a lone U+DC80…U+DCFF,
// not the second half of a surrogate pair).
bool escapedByteAt(const QString& text, qsizetype i);
// Whether the text carries any escaped byte: the name is not UTF-8 text, and
// a format that holds only text (JSON, an INI value) cannot keep it as is.
bool hasEscapedBytes(const QString& text);

// The path's bytes in hex, for such formats, and back; nothing when `hex` is
// not the hex of at least one byte.
std::string pathHex(const QString& text);
std::optional<QString> pathFromHex(std::string_view hex);

}  // namespace qf
