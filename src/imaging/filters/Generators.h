#pragma once
// Images made from parameters alone; all have infinite extent. Colours are
// working-space values with straight alpha, interpolated premultiplied.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// color0 at point0, color1 at point1, linear along point0 → point1 and
// constant across it; beyond the points the end colours continue.
Image linearGradient(Point point0, Point point1, const Color& color0, const Color& color1);

// color0 within radius0 of the centre, color1 from radius1 on, linear in the
// distance between (radius1 may be the smaller one).
Image radialGradient(Point center, double radius0, double radius1, const Color& color0, const Color& color1);

// Independent uniform values in (0, 1) for red, green and blue, alpha 1 so
// the noise is a valid colour for any filter. Deterministic: a pixel has the
// same values in every render, tile or thread.
Image randomGenerator();

}  // namespace qf::imaging::filters
