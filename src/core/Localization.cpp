/*
 * Looks up and fills interface text, and turns numbers into text by two separate ways. Numbers for
 * people go through uiLocale, which asks for the current language at each call; those for programs
 * use std::to_chars, which ignores locales. Since fill gets its arguments as finished text, a
 * conversion such as %.2f marks a place and rounds nothing: the caller formats the number first.
 */
#include "core/Localization.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/AppLanguage.h"
#include "core/ShortcutGlyphs.h"

// Every shown text passes here, so no layout glyph (⌘ ⇧ ⌥ ⌃) reaches the screen.
QString qfTr(const char* vietnamese, const char* disambiguation, int n) {
    return qf::nativeShortcutText(QCoreApplication::translate("Quillframe", vietnamese, disambiguation, n));
}

namespace qf {

QString fill(const QString& format, std::initializer_list<QString> args) {
    std::vector<QString> list(args);
    QString out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = format[i];
        // A "%" that ends the format has nothing to introduce and is copied as it is.
        if (c != u'%' || i + 1 >= n) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (format[j] == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        // Optional position: digits followed by '$'.
        size_t index = next;
        bool positional = false;
        qsizetype k = j;
        while (k < n && format[k].isDigit()) ++k;
        if (k > j && k < n && format[k] == u'$') {
            // Positions count from 1, the list from 0. "%0$@" becomes a huge index after the cast
            // and, like a position past the list, adds nothing.
            index = static_cast<size_t>(format.mid(j, k - j).toInt() - 1);
            positional = true;
            j = k + 1;
        }
        // Flags, width and precision, then length modifiers, then the conversion.
        while (j < n && (format[j].isDigit() || format[j] == u'.' || format[j] == u'-' || format[j] == u'+'))
            ++j;
        while (j < n && (format[j] == u'l' || format[j] == u'h' || format[j] == u'q' || format[j] == u'z')) ++j;
        if (j < n && QStringView(u"@dDiuUsfFgGeExX").contains(format[j])) {
            if (index < list.size()) out += list[index];
            // Positional placeholders leave the running index alone: "%2$@ %@" with a and b gives
            // "b a".
            if (!positional) ++next;
            i = j;
        } else {
            // Not a placeholder: just the "%" is copied and i stays on it, so the characters after
            // it are read again as ordinary text, as in "50% off".
            out += c;
        }
    }
    return out;
}

QLocale uiLocale() {
    QLocale locale = AppLanguage::current() == AppLanguage::en ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                               : QLocale(QLocale::Vietnamese, QLocale::Vietnam);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString formatDecimal(double value, int decimals) {
    if (value == 0) value = 0;  // no "-0,0"
    // With one decimal, -0.04 comes out as "-0,0" in Vietnamese; no digit from 1 to 9 follows the
    // sign, so the sign goes. "-0,1" keeps it.
    QString s = uiLocale().toString(value, 'f', decimals);
    // A value that rounds to zero shows without its sign.
    if (s.startsWith(u'-') && s.mid(1).remove(QRegularExpression(QStringLiteral("[^1-9]"))).isEmpty())
        s.remove(0, 1);
    return s;
}

QString formatInteger(long long value) { return uiLocale().toString(value); }

std::string formatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point; with sign and point, that leaves room
    // for 201 decimals.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buf, r.ptr);
}

std::string formatShortest(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (r.ec != std::errc()) return "nan";
    return std::string(buf, r.ptr);
}

}  // namespace qf
