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
// not exactly the hex of a path: at least one byte, an even count of hex
// digits and nothing else, no zero byte, no more than the system's longest
// path (PATH_MAX).
std::string pathHex(const QString& text);
std::optional<QString> pathFromHex(std::string_view hex);

// The path made absolute against the working folder of this moment, every
// empty and "." segment dropped and every ".." taken as the system takes it:
// up from where the folder before it really is, so after a link to a folder
// elsewhere it leads there, not back to the segment written before (which is
// kept as written when it is the same place, or not a folder that exists).
// Escaped bytes stay as they are. Paths
// typed in a terminal, chosen in a panel or dropped go through this as they
// arrive: kept relative, they would name other files once the working folder
// is another (a later start from elsewhere).
QString absolutePathText(const QString& text);

// The most bytes the system stores in one file or folder name.
inline constexpr std::size_t kMaxNameBytes = 255;

// Whether `name` (one name, no folder) takes at most kMaxNameBytes bytes as
// the system stores it: UTF-8, where a Vietnamese letter with its marks takes
// two or three bytes, and each escaped byte one.
bool nameFits(const QString& name);

// `name` shortened until it fits, its extension (from its last dot) kept:
// whole characters come off the end of the part before it, never part of one
// (a letter keeps its marks). A name that fits is returned as it is.
QString fittedName(const QString& name);

// `stem` + `ending`, where the program adds the ending to a name of the
// person's ("-chinh.jpg", "-2.tif"): only the stem is shortened, as above,
// so the ending reads whole. An ending that alone is too long is fitted with
// the rest.
QString fittedName(const QString& stem, const QString& ending);

}  // namespace qf
