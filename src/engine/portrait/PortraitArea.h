#pragma once
// The six portrait areas whose coloured overlay the editor can show over the
// photo, the mask of each area, and the overlay itself.
#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "engine/render/FaceMasks.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/Adjustments.h"

namespace qf {

class ImageSource;

enum class PortraitArea { skin, hair, eyes, lips, clothes, people };

namespace PortraitAreas {

inline constexpr std::array<PortraitArea, 6> all{PortraitArea::skin, PortraitArea::hair,    PortraitArea::eyes,
                                                 PortraitArea::lips, PortraitArea::clothes, PortraitArea::people};

// "skin", "hair", … and back; nothing for any other text.
std::string_view rawValue(PortraitArea area);
std::optional<PortraitArea> fromRaw(std::string_view text);

// The area's label in the interface language.
QString label(PortraitArea area);

// The overlay colour (linear red, green, blue).
std::array<float, 3> colour(PortraitArea area);

// A copy of the portrait in which the area's settings look active, so the
// masks the area needs get built.
Portrait forcing(PortraitArea area, const Portrait& p);

// The area's mask on the image; no image when the area has none.
imaging::Image mask(PortraitArea area, const Portrait& p, const imaging::Image& image, const FaceMasks& masks,
                    double longEdge);

// The tinted overlay of the area over the geometry-applied preview of the
// source (colour × mask, alpha 0.6 × mask) as 8-bit sRGB; a null image when
// there is no preview, no face masks or no mask for the area.
QImage overlay(PortraitArea area, const Adjustments& recipe, ImageSource& source, bool cropping,
               const imaging::Context& context);

}  // namespace PortraitAreas

}  // namespace qf
