/*
 * Gives each colour mixer band its display name and its centre hue.
 */
#include "recipe/ColorBand.h"

#include "core/Localization.h"

namespace qf {

QString label(ColorBand band) {
    switch (band) {
    case ColorBand::red: return qfTr("Đỏ");
    case ColorBand::orange: return qfTr("Cam");
    case ColorBand::yellow: return qfTr("Vàng");
    case ColorBand::green: return qfTr("Lục");
    case ColorBand::aqua: return qfTr("Xanh ngọc");
    case ColorBand::blue: return qfTr("Xanh dương");
    case ColorBand::purple: return qfTr("Tím");
    case ColorBand::magenta: return qfTr("Đỏ tía");
    }
    return {};
}

double centerHue(ColorBand band) {
    // Listed in enumerator order, because the raw value is the index: aqua is 4 and gives 180. The
    // spacing is uneven, so a hue can't be computed from the index. The band must be one of the
    // eight enumerators, as the lookup has no bounds check.
    static constexpr double hues[] = {0, 30, 60, 120, 180, 240, 270, 300};
    return hues[rawValue(band)];
}

}  // namespace qf
