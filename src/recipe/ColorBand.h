#pragma once
// The eight bands of the colour mixer. A band's raw value is its index into the
// recipe's three mixer lists.
#include <QString>

#include <array>
#include <optional>

namespace qf {

enum class ColorBand { red, orange, yellow, green, aqua, blue, purple, magenta };

inline constexpr std::array<ColorBand, 8> allColorBands{ColorBand::red,  ColorBand::orange, ColorBand::yellow,
                                                        ColorBand::green, ColorBand::aqua,  ColorBand::blue,
                                                        ColorBand::purple, ColorBand::magenta};

constexpr int rawValue(ColorBand band) { return static_cast<int>(band); }
constexpr std::optional<ColorBand> colorBandFromRaw(long long raw) {
    if (raw < 0 || raw > 7) return std::nullopt;
    return static_cast<ColorBand>(raw);
}

QString label(ColorBand band);
// The band's centre hue in degrees (red 0 … magenta 300).
double centerHue(ColorBand band);

}  // namespace qf
