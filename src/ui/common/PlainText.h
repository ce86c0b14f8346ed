#pragma once
// Text shown exactly as it is where Qt would read marks in it. Tooltips: Qt
// has no plain-text tooltip: it shows a tip as rich text whenever
// Qt::mightBeRichText guesses so (a tag such as "<b>" before the first line
// break, or "&lt;"), and as plain text otherwise. Escaping every tip would
// show "&amp;" for an "&" in a text Qt takes as plain; not escaping would let
// a name that looks like markup be read as markup.
#include <QString>

class QMessageBox;

namespace qf::ui {

// The text as a tooltip that reads exactly as the text: unchanged when Qt
// takes it as plain text, else escaped into rich text that shows it (spaces
// and line breaks kept).
QString plainTip(const QString& text);

// Gives a message box its text and informative text, both shown exactly as
// they are. Qt shows the informative text as rich text whenever it guesses so,
// whatever the box's text format: a file name such as "<h1>…" would come out
// as a heading. A name or path longer than a line of the box (a project named
// without spaces) wraps between its letters instead of running past the box's
// edge, where Qt would wrap only between words. Every message box with outside
// text (names, paths, reasons quoting them) is filled through here.
void setPlainTexts(QMessageBox& box, const QString& text, const QString& informative = {});

// The text for a button or menu item, where "&" marks the mnemonic letter: a
// real "&" ("Black & white", a volume's name) is doubled so it shows.
QString literalAmpersands(QString text);

}  // namespace qf::ui
