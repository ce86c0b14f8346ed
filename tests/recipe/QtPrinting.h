/*
 * Prints QString and QStringList as quoted text in failed checks; GoogleTest finds these global
 * PrintTo overloads by argument-dependent lookup.
 */
#pragma once
// Readable test failures for Qt text.
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[';
    for (const QString& s : list) *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}
