#pragma once
// The geometry of an edit: quarter turns, horizontal flip, vertical and
// horizontal perspective, free rotation and the crop with its aspect. It
// brings images and masks into the frame of the edited photo, and tells the
// crop tools where the transformed photo lies.
//
// Frames: image pixels have their origin at the bottom left, y up. Crops and
// the layout's quad are normalised to the bounding box of the transformed
// photo, origin top left, y down; a normalised rectangle (x, y, w, h) on an
// extent E covers (E.minX + x·E.width, E.minY + (1 − y − h)·E.height) with
// size (w·E.width, h·E.height).
#include <array>
#include <optional>

#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "recipe/Adjustments.h"

namespace qf {

struct GeometryLayout {
    // Where the photo's corners land (top-left, top-right, bottom-right,
    // bottom-left of the photo), normalised to the bounding box, y down.
    std::array<imaging::Point, 4> quad{};
    double boxAspect = 1;    // width / height of the bounding box
    double photoAspect = 1;  // width / height after the quarter turns
    imaging::Rect crop;      // the effective crop, normalised, always fitted inside quad

    bool operator==(const GeometryLayout&) const = default;
};

namespace Geometry {

using Quad = std::array<imaging::Point, 4>;

// The transformed image, cropped when asked, its extent moved to the origin.
// Neutral geometry without a crop (and without cropping or with the
// `original` aspect) returns the very input, extent unchanged.
imaging::Image apply(const Adjustments& recipe, const imaging::Image& image, bool cropping);

// Where apply() brings the part `rect` of an image over `extent`: exact for
// quarter turns, the flip and the crop; nothing under rotation or
// perspective (they resample, and a rectangle does not stay one).
std::optional<imaging::Rect> mapRect(const Adjustments& recipe, const imaging::Rect& rect,
                                     const imaging::Rect& extent, bool cropping);

// The transformed photo for the crop tools; `photoSize` is before any geometry.
GeometryLayout layout(const Adjustments& recipe, double photoWidth, double photoHeight);

// The rectangle (each corner moved 1e-6 inward) lies inside the quad.
bool inside(const imaging::Rect& rect, const Quad& quad);

// The image after quarter turns (clockwise) and then the flip, extent at the origin.
imaging::Image orient(const imaging::Image& image, const Adjustments& recipe);

// The four corners (top-left, top-right, bottom-right, bottom-left) of the
// oriented W × H image after perspective and rotation, in pixels, y up.
Quad corners(const Adjustments& recipe, double width, double height);

// The default crop of the recipe's aspect, normalised; not yet fitted.
imaging::Rect defaultCrop(const Adjustments& recipe, const GeometryLayout& layout);

// The point lies inside the convex quad (points on an edge count).
bool contains(const Quad& quad, imaging::Point p);

// The rectangle made to fit inside the quad (normalised frames).
imaging::Rect fit(const imaging::Rect& rect, const Quad& quad);

}  // namespace Geometry
}  // namespace qf
