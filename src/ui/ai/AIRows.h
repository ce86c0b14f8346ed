#pragma once
// Small rows the AI views share: the progress row (an indeterminate bar and
// a secondary text), a borderless text button, and a wrapping plain-text
// line in one colour for texts that come from outside (AI output, errors).
#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace qf::ui {

// `label`, when given, receives the row's text label.
QWidget* progressRow(const QString& text, QLabel** label, QWidget* parent);
// A flat button at `size` points with its help.
QPushButton* borderlessButton(const QString& title, const QString& help, double size, QWidget* parent);
// Plain text, wrapping, at `size` points in `color` (the text colour when invalid).
QLabel* coloredText(const QString& text, double size, const QColor& color, QWidget* parent);

}  // namespace qf::ui
