#pragma once
// The base colour rendering: the camera look cube when the photo has one, or
// the RAW decoder's own neutral rendering.
#include <QString>

#include <array>
#include <string_view>

#include "recipe/EnumText.h"

namespace qf {

enum class ColorProfile { camera, apple };

template <>
struct EnumText<ColorProfile> {
    static constexpr std::array<std::string_view, 2> raw{"camera", "apple"};
};

QString label(ColorProfile profile);

}  // namespace qf
