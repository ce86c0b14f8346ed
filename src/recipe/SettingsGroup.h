#pragma once
// The named groups of recipe fields that are copied between photos (copy and
// paste of settings, snapshots pasted to other photos, presets, the expert
// batch). The groups are disjoint; portrait, restore, heals, expertNote, preset
// and backdrop belong to none and are never carried.
#include <QString>

#include <array>
#include <set>
#include <string_view>

#include "recipe/EnumText.h"

namespace qf {

enum class SettingsGroup { whiteBalance, light, presence, local, curve, color, style, detail, effects, geometry };

template <>
struct EnumText<SettingsGroup> {
    static constexpr std::array<std::string_view, 10> raw{"whiteBalance", "light", "presence", "local",   "curve",
                                                          "color",        "style", "detail",   "effects", "geometry"};
};

using SettingsGroups = std::set<SettingsGroup>;

QString label(SettingsGroup group);

// The default choice wherever groups are offered: every group but geometry.
const SettingsGroups& usualSettingsGroups();

}  // namespace qf
