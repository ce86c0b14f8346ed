#include "ui/common/LabelRoom.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace qf::ui {

int labelRoom(const QFont& font, const QString& text, int least, const QWidget* widget) {
    // Measured as the widget will measure it when it lays the text out.
    return std::max(least, QFontMetrics(font, widget).horizontalAdvance(text));
}

}  // namespace qf::ui
