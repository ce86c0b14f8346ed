#pragma once
// A text a little too long for its fixed frame (a slider label in English, a
// hue range in a 46-point field) is set a little smaller, never cut off; a
// text that fits keeps its font.
#include <QFont>
#include <QString>

class QWidget;

namespace qf::ui {

// `font` a pixel smaller at a time until `text` fits `width` points on
// `widget`, down to 8 pixels.
QFont fittedFont(QFont font, const QString& text, double width, const QWidget* widget);

}  // namespace qf::ui
