#include "ui/common/FittedFont.h"

#include <QFontMetrics>
#include <QWidget>

namespace qf::ui {

QFont fittedFont(QFont font, const QString& text, double width, const QWidget* widget) {
    // Measured as the widget will measure it, a whole pixel size at a time.
    auto fits = [&](const QFont& f) { return QFontMetrics(f, widget).horizontalAdvance(text) <= width; };
    while (!fits(font) && font.pixelSize() > 8) font.setPixelSize(font.pixelSize() - 1);
    return font;
}

}  // namespace qf::ui
