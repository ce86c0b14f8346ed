#pragma once
// User-visible text. Vietnamese strings are the keys; qfTr looks them up in the
// English table when the interface runs in English. Numbers that people read
// follow the interface language (decimal comma in Vietnamese); numbers that
// programs read never depend on the process locale.
#include <QLocale>
#include <QString>

#include <initializer_list>
#include <string>

// The translation of a Vietnamese key (context "Quillframe"). The arguments
// are those of tr(), so the translation tools read every call as one: a
// disambiguation tells apart one Vietnamese text with two meanings ("Vị trí":
// a place, a position), and a count n (with nullptr for no disambiguation)
// fills "%n" and picks the English table's singular or plural form.
QString qfTr(const char* vietnamese, const char* disambiguation = nullptr, int n = -1);

namespace qf {

// Fills printf-style placeholders (%@, %lld, %ld, %d, %s, %.Nf, %f; positional
// %1$@ too) with args in one pass, so an argument that itself holds "%@" is
// never filled again. "%%" gives "%".
QString fill(const QString& format, std::initializer_list<QString> args);

// The locale of the interface language, without digit grouping.
QLocale uiLocale();

// A number for people: fixed decimals in the interface language ("1,5" in Vietnamese).
QString formatDecimal(double value, int decimals);
// A whole number for people.
QString formatInteger(long long value);

// A number for programs: fixed decimals with a point, whatever the locale.
std::string formatFixed(double value, int decimals);
// The shortest text that reads back as exactly this double, with a point.
std::string formatShortest(double value);

}  // namespace qf
