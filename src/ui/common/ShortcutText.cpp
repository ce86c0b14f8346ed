#include "ui/common/ShortcutText.h"

#include <QRegularExpression>

namespace qf::ui {

QKeySequence glyphSequence(const QString& glyphs) {
    QString spec;
    QString key;
    for (QChar c : glyphs) {
        switch (c.unicode()) {
            case 0x2318: spec += QStringLiteral("Ctrl+"); break;   // ⌘
            case 0x2303: spec += QStringLiteral("Meta+"); break;   // ⌃
            case 0x2325: spec += QStringLiteral("Alt+"); break;    // ⌥
            case 0x21E7: spec += QStringLiteral("Shift+"); break;  // ⇧
            case 0x2212: key += QLatin1Char('-'); break;           // − (minus sign)
            default: key += c;
        }
    }
    key = key.trimmed();
    if (key.isEmpty()) return {};
    return QKeySequence(spec + key.toUpper(), QKeySequence::PortableText);
}

QString withNativeShortcuts(const QString& text) {
    // "(⇧⌘Z)", or a bare combination ending in one letter or digit ("Phím ⌥⌘P.").
    static const QRegularExpression combo(
        QStringLiteral("\\(([⌘⌃⌥⇧]+[^()\\s]+)\\)|([⌘⌃⌥⇧]+[A-Za-z0-9])(?![A-Za-z0-9])"));
    QString out;
    qsizetype last = 0;
    auto it = combo.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const bool bracketed = m.capturedStart(1) >= 0;
        const QKeySequence seq = glyphSequence(bracketed ? m.captured(1) : m.captured(2));
        const QString native = seq.toString(QKeySequence::NativeText);
        if (seq.isEmpty()) out += m.captured(0);
        else out += bracketed ? QLatin1Char('(') + native + QLatin1Char(')') : native;
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString withNativeKeys(const QString& text) {
    static const QRegularExpression combo(QStringLiteral("[⌘⌃⌥⇧]+(?:↩|[A-Za-z0-9])"));
    QString out;
    qsizetype last = 0;
    auto it = combo.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        QString glyphs = m.captured(0);
        glyphs.replace(QStringLiteral("↩"), QStringLiteral("Return"));
        const QKeySequence seq = glyphSequence(glyphs);
        out += seq.isEmpty() ? m.captured(0) : seq.toString(QKeySequence::NativeText);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString nativeKeyText(const QString& keys) {
    static const QRegularExpression word(QStringLiteral("[⌘⌃⌥⇧]+\\S+"));
    QString out;
    qsizetype last = 0;
    auto it = word.globalMatch(keys);
    while (it.hasNext()) {
        const auto m = it.next();
        out += keys.mid(last, m.capturedStart() - last);
        const QKeySequence seq = glyphSequence(m.captured(0));
        out += seq.isEmpty() ? m.captured(0) : seq.toString(QKeySequence::NativeText);
        last = m.capturedEnd();
    }
    out += keys.mid(last);
    return out;
}

}  // namespace qf::ui
