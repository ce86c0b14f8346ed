#pragma once
// The colour tables drawn behind particular slider tracks, and the colour
// mixer's three modes with the band tracks that go with them.
#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

#include "recipe/ColorBand.h"

namespace qf::ui {

enum class MixerMode { hue, saturation, luminance };
inline constexpr std::array<MixerMode, 3> allMixerModes{MixerMode::hue, MixerMode::saturation,
                                                        MixerMode::luminance};
QString rawValue(MixerMode mode);
std::optional<MixerMode> mixerModeFromRaw(const QString& raw);
// "Sắc độ", "Bão hòa", "Độ sáng", localised.
QString label(MixerMode mode);

namespace Tracks {
const QList<QColor>& temperature();
const QList<QColor>& tint();
// The rainbow of a hue in degrees: nine colours from 0 to 360, red at both ends.
const QList<QColor>& hue();
const QList<QColor>& exposure();
const QList<QColor>& saturation();
// The track of a mixer band's slider in a mode, around the band's centre hue.
QList<QColor> band(ColorBand band, MixerMode mode);
}  // namespace Tracks

}  // namespace qf::ui
