#pragma once
// Trimming of text people type or cameras record (names, meanings, metadata
// fields), where a line break is content and only the blanks around a line go;
// and shortening of text read from outside, so that no label, title or field
// is ever handed megabytes.
#include <QString>

#include <string_view>

namespace qf {

// Trims tabs and every Unicode space separator (the no-break space too) from
// both ends; line breaks are kept.
QString trimSpacesAndTabs(const QString& text);

// The longest text a one-line field of the interface takes (Qt's own limit
// for a line edit): what anyone could have typed into a name or a metadata
// field, and so the bound on such a text read back from a file.
inline constexpr qsizetype kMaxFieldChars = 32767;

// The text held to at most maxChars characters (code points, never half of
// one): a longer text keeps its beginning and ends with "…", which counts in
// the bound. The UTF-8 form cuts before converting, so a text of megabytes
// costs no more than its first maxChars characters. maxChars is at least 1.
QString shortenedText(const QString& text, qsizetype maxChars);
QString shortenedText(std::string_view utf8, qsizetype maxChars);

// The longest name a message quotes whole: a file's name may be this long.
inline constexpr qsizetype kMaxQuotedChars = 255;

// A name as a message quotes it (a file's, a folder's, a whole path): at most
// maxChars characters (code points), a longer one keeping its beginning and
// its end around "…", which counts in the bound. So the sentence around it
// is always seen, and the name is still known by both ends (its folder, its
// file). maxChars is at least 3.
QString quotedName(const QString& name, qsizetype maxChars = kMaxQuotedChars);

}  // namespace qf
