#include "ui/common/PlainText.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace qf::ui {

namespace {

// The widest a word may be before it is given places to wrap: well under
// the narrowest line a message box lays out (half a small screen).
constexpr int kLongestWord = 240;

// Every word of the text wider than kLongestWord gets a zero-width space
// after each of its letters (whole letters, marks kept), so the line can end
// there; the text reads as before.
QString breakableWords(const QString& text, const QFontMetrics& metrics) {
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString out;
    qsizetype done = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(done, m.capturedStart() - done);
        done = m.capturedEnd();
        const QString w = m.captured();
        if (metrics.horizontalAdvance(w) <= kLongestWord) {
            out += w;
            continue;
        }
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, w);
        qsizetype from = 0;
        for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
            out += w.mid(from, at - from);
            if (at < w.size()) out += QChar(0x200B);
            from = at;
        }
    }
    return out + text.mid(done);
}

}  // namespace

QString plainTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // pre-wrap keeps every space and line break of a path or a message and
    // still lets a long sentence wrap as rich tips do.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainTexts(QMessageBox& box, const QString& text, const QString& informative) {
    const QFontMetrics metrics(box.font(), &box);
    box.setTextFormat(Qt::PlainText);
    box.setText(breakableWords(text, metrics));
    box.setInformativeText(plainTip(breakableWords(informative, metrics)));
}

QString literalAmpersands(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

}  // namespace qf::ui
