#pragma once
// The words and marks the preset batch views use for shots: a shot's camera
// settings with where it was taken, the symbol of each way shots differ, and
// a photo's file name.
#include <QString>

#include <optional>

#include "engine/presets/PresetBatch.h"
#include "engine/presets/PresetReference.h"

namespace qf::ui {

// Sky measure up to which a shot counts as taken indoors.
inline constexpr double kIndoorSky = 0.08;

// The settings text and "trong nhà"/"ngoài trời", the empty ones left out,
// joined with " · "; empty without a shot.
QString shotDescription(const std::optional<PresetReference>& shot);
QString kindSymbol(ShotDifference kind);
// The last component of a photo's path.
QString fileNameOf(const QString& path);

}  // namespace qf::ui
