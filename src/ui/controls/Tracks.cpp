/*
 * Supplies the colours painted behind slider tracks and the names of the mixer modes. The fixed
 * tables are built on first use and returned by reference, while band() computes a new list from
 * the band's centre hue and the mode. Lists run from the low end of the slider to the high end.
 */
#include "ui/controls/Tracks.h"

#include <cmath>

#include "core/Localization.h"

namespace qf::ui {

namespace {
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }
QColor grey(double g) { return rgb(g, g, g); }
// Degrees into 0..360, whatever the sign.
double wrap(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }
// fromHsvF takes the hue as 0 to 1, so the degrees are wrapped first: -30 becomes 330 and 360
// becomes 0.
QColor hsb(double degrees, double s, double b) {
    return QColor::fromHsvF(float(wrap(degrees) / 360.0), float(s), float(b));
}
}  // namespace

QString rawValue(MixerMode mode) {
    switch (mode) {
        case MixerMode::hue: return QStringLiteral("hue");
        case MixerMode::saturation: return QStringLiteral("saturation");
        case MixerMode::luminance: return QStringLiteral("luminance");
    }
    // Reached only by a value that is not one of the enumerators.
    return {};
}

// Searches through rawValue(), so both directions share one set of names. The match is exact, and
// an unknown or empty text gives nullopt.
std::optional<MixerMode> mixerModeFromRaw(const QString& raw) {
    for (MixerMode m : allMixerModes)
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

QString label(MixerMode mode) {
    switch (mode) {
        case MixerMode::hue: return qfTr("Sắc độ");
        case MixerMode::saturation: return qfTr("Bão hòa");
        case MixerMode::luminance: return qfTr("Độ sáng");
    }
    return {};
}

namespace Tracks {

const QList<QColor>& temperature() {
    static const QList<QColor> list{rgb(0.25, 0.45, 0.95), grey(0.85), rgb(0.95, 0.80, 0.20)};
    return list;
}
const QList<QColor>& hue() {
    static const QList<QColor> list = [] {
        QList<QColor> out;
        // Steps of 45 from 0 to 360 make nine colours; the remainder turns the last, 360, back
        // into 0, the same red as the first.
        for (int h = 0; h <= 360; h += 45) out << QColor::fromHsvF(float(((h % 360) + 360) % 360) / 360, 0.75f, 0.9f);
        return out;
    }();
    return list;
}
const QList<QColor>& tint() {
    static const QList<QColor> list{rgb(0.30, 0.80, 0.30), grey(0.85), rgb(0.85, 0.30, 0.85)};
    return list;
}
const QList<QColor>& exposure() {
    static const QList<QColor> list{grey(0.10), grey(0.95)};
    return list;
}
const QList<QColor>& saturation() {
    static const QList<QColor> list{grey(0.50), rgb(0.95, 0.25, 0.20), rgb(0.95, 0.85, 0.20), rgb(0.20, 0.80, 0.30),
                                    rgb(0.20, 0.50, 0.95)};
    return list;
}

QList<QColor> band(ColorBand b, MixerMode mode) {
    const double h = centerHue(b);
    switch (mode) {
        // Shows the neighbours 30 degrees to each side: a centre of 0 gives hues 330, 0 and 30.
        case MixerMode::hue: return {hsb(h - 30, 0.75, 0.90), hsb(h, 0.75, 0.90), hsb(h + 30, 0.75, 0.90)};
        case MixerMode::saturation: return {grey(0.60), hsb(h, 1.00, 0.95)};
        // Saturation falls as brightness rises, so the bright end turns pale instead of staying a
        // full colour.
        case MixerMode::luminance: return {hsb(h, 0.90, 0.25), hsb(h, 0.80, 0.75), hsb(h, 0.30, 1.00)};
    }
    return {};
}

}  // namespace Tracks
}  // namespace qf::ui
