#pragma once
// The area of the people picked by `Portrait::only`: the frame is split among
// the faces (each claims the nearest ground, stretched 3.5 face heights
// below its centre for the body) and the parts of the picked faces are white.
// Made on a grid 256 columns wide, softened, and stretched onto the extent.
#include <vector>

#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "recipe/Portrait.h"
#include "platform/vision/FaceShape.h"

namespace qf::PortraitSelect {

// The soft region over `extent`, or a null image when there are no faces or
// no selection points. Grids are kept in a small process-wide cache keyed by
// the points, the face boxes and the extent's proportions (by value).
imaging::Image region(const std::vector<vision::FaceShape>& faces, const Portrait& portrait,
                      const imaging::Rect& extent);

}  // namespace qf::PortraitSelect
