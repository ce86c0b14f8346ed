#include "ui/common/PlainText.h"

#include <QMessageBox>
#include <QTextDocument>

namespace qf::ui {

QString plainTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // pre-wrap keeps every space and line break of a path or a message and
    // still lets a long sentence wrap as rich tips do.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainTexts(QMessageBox& box, const QString& text, const QString& informative) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(plainTip(informative));
}

QString literalAmpersands(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

}  // namespace qf::ui
