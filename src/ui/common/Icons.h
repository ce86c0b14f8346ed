#pragma once
// Icons by the layout's symbol names ("sidebar.left", "crop.rotate" …): one
// table maps each to a freedesktop name of the breeze-dark theme; a symbol
// the theme lacks gets a painted glyph, so no button is ever blank.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qf::ui {

// The theme name for a symbol, or empty when the table has none.
QString themeIconName(const QString& symbol);
// The icon for a symbol: the theme's, else a painted glyph.
QIcon symbolIcon(const QString& symbol);
// The symbol at `size` logical pixels, drawn wholly in one colour (the marks
// that carry a meaning by their colour: green, orange, red).
QPixmap tintedSymbol(const QString& symbol, int size, const QColor& color, qreal pixelRatio = 2);

}  // namespace qf::ui
