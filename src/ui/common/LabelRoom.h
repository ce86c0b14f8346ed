#pragma once
// A label in a frame of fixed width (a slider's 82 points, a hue range's 46)
// keeps its font and shows its text whole: where the text is wider than the
// frame (a longer word in one language) the frame makes room for it, rather
// than the text being set smaller than its neighbours or cut off.
#include <QFont>
#include <QString>

class QWidget;

namespace qf::ui {

// The width, in points, a frame of at least `least` points needs to show
// `text` in `font` on `widget` on one line.
int labelRoom(const QFont& font, const QString& text, int least, const QWidget* widget);

}  // namespace qf::ui
