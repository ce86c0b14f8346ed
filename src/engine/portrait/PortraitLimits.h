#pragma once
// Portrait and quick-fix settings as the render chain uses them: every value
// limited to the range its panel offers and non-finite values replaced by
// the neutral one, so a recipe from a file cannot hang a render (a garment
// grown by 1e9 pixels) or turn the picture into NaN (a NaN tone).
#include "recipe/FaceRetouch.h"
#include "recipe/Portrait.h"

namespace qf {

Portrait limitedForRender(const Portrait& portrait);
FaceRetouch limitedForRender(const FaceRetouch& retouch);

}  // namespace qf
