#pragma once
// Values of the editor's portrait tools: which stroke list the region-fix
// brush paints, and the face chips of the people and eyes panels.
#include <QImage>
#include <QPointF>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>

#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/Portrait.h"
#include "platform/vision/FaceShape.h"

namespace qf {

// skin: `skinBrush`; hair: `hairBrush`; clothes: the strokes of the garment
// with that id.
struct PortraitBrushTarget {
    enum class Kind { skin, hair, clothes };
    Kind kind = Kind::skin;
    QUuid garment;  // clothes only

    static PortraitBrushTarget skin() { return {Kind::skin, {}}; }
    static PortraitBrushTarget hair() { return {Kind::hair, {}}; }
    static PortraitBrushTarget clothes(const QUuid& id) { return {Kind::clothes, id}; }
    friend bool operator==(const PortraitBrushTarget& a, const PortraitBrushTarget& b) {
        return a.kind == b.kind && (a.kind != Kind::clothes || a.garment == b.garment);
    }
};

// One face chip: its place in left-to-right order, the face, and the face
// cropped from the photo (72 px on the long side; null when it failed).
struct FaceThumb {
    int id = 0;
    vision::FaceShape face;
    QImage image;
};

namespace PortraitTools {

// The mean linear colour of a square of side 0.008 × the long edge around
// `point` (normalised, origin top left); nothing when it misses the image or
// cannot be read.
std::optional<std::array<float, 3>> averageColour(const imaging::Image& image, QPointF point,
                                                  const imaging::Context& context);

// The garment eyedropper: hue, saturation and tone of the sampled colour
// into the garment, lightness 0, amount 100 when it was 0. A sample that is
// not finite changes nothing.
void take(const std::array<float, 3>& colour, ClothesRecolor& garment);

}  // namespace PortraitTools

}  // namespace qf
