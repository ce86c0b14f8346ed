#pragma once
// The library's search field: a few typed words find photos without the user
// typing Vietnamese marks or matching case ("dung" finds "Dũng", "da nang"
// finds "Đà Nẵng"). Pure functions, safe on any thread.
//
// Folding: "đ"/"Đ" become "d"/"D" first (they carry no mark that Unicode can
// take off), then each character is fully decomposed (canonical and
// compatibility forms, so composed and decomposed spellings and full-width
// letters meet), combining marks are dropped and case is folded.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qf {

struct PhotoMeta;

namespace LibrarySearch {

QString fold(QStringView text);

// The folded text split at spaces and commas; empty pieces are dropped. Tabs
// and other spaces stay inside tokens. No tokens: the search filters nothing.
QStringList tokens(QStringView text);

// True when every token occurs in the folded searched values, each within one
// value: the file name, then title, headline, caption, event, place, city,
// creator, job id and every keyword. Other metadata fields are not searched.
bool matches(QStringView fileName, const PhotoMeta& meta, const QStringList& tokens);

// The same test over already gathered values, in any order.
bool matchesValues(const QStringList& values, const QStringList& tokens);

// The folded text matches() searches, made once per photo and kept while
// its metadata stays the same; tested with matchesText().
QString searchableText(QStringView fileName, const PhotoMeta& meta);
bool matchesText(const QString& searchable, const QStringList& tokens);

}  // namespace LibrarySearch

}  // namespace qf
