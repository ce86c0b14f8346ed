/*
 * Builds a fresh QFont on each call; Qt tries the families in list order, and the pixel size stays
 * independent of the device's resolution.
 */
#include "engine/export/ExportFont.h"

#include <QStringList>

namespace qf {

QFont exportFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Helvetica Neue"), QStringLiteral("Helvetica"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace qf
