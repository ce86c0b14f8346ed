#pragma once
// The Gaussian convolution kernels behind gaussianBlur, usable on any
// materialised region (benchmarks compare them with the graph's overhead).
#include "imaging/graph/Node.h"

namespace qf::imaging::detail {

// The reach of a Gaussian of this sigma: ceil(3·sigma).
int gaussianMargin(double sigma);

// Blurs `in` into out over `area`; `in` must cover area grown by
// gaussianMargin(sigma). Picks the direct or the recursive method by sigma.
void gaussianBlurRegion(const ConstView& in, const MutView& out, const IRect& area, double sigma);

// The two methods, for tests: direct separable convolution with the sampled,
// normalised kernel; fourth-order recursive (Deriche) filter.
void gaussianBlurDirect(const ConstView& in, const MutView& out, const IRect& area, double sigma);
void gaussianBlurRecursive(const ConstView& in, const MutView& out, const IRect& area, double sigma);

}  // namespace qf::imaging::detail
