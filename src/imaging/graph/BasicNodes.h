#pragma once
// The graph's own structural nodes: bitmap sources, constant colours, crops,
// whole-pixel translations, edge clamping and affine resampling.
#include <memory>

#include "imaging/Bitmap.h"
#include "imaging/Pixel.h"
#include "imaging/graph/Node.h"

namespace qf::imaging::detail {

// Pixels of a bitmap placed with its bottom-left corner at the origin.
NodePtr makeBitmapSource(std::shared_ptr<const Bitmap> bitmap);
// One premultiplied colour over `extent` (infinite by default).
NodePtr makeConstant(const Pixel& premultipliedColor, const Rect& extent);
bool isConstant(const Node& n, Pixel* color = nullptr);
NodePtr makeCrop(const NodePtr& input, const Rect& extent);
bool isCrop(const Node& n);
// A whole-pixel translation node and its move.
bool isTranslate(const Node& n, int* dx = nullptr, int* dy = nullptr);
NodePtr makeTranslate(const NodePtr& input, int dx, int dy);
NodePtr makeClamp(const NodePtr& input);
// `t` maps input coordinates to output coordinates; must be invertible.
NodePtr makeAffine(const NodePtr& input, const AffineTransform& t, Sampling sampling);

}  // namespace qf::imaging::detail
