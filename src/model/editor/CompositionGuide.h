#pragma once
// The composition guide drawn over the canvas; its raw values are stored
// under the user default "view.guide".
#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "recipe/EnumText.h"

namespace qf {

enum class CompositionGuide { none, thirds, center, golden, diagonals };

template <>
struct EnumText<CompositionGuide> {
    static constexpr std::array<std::string_view, 5> raw{"none", "thirds", "center", "golden", "diagonals"};
};

}  // namespace qf
