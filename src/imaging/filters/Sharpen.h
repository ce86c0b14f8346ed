#pragma once
// Detail filters: sharpening, edge finding and noise reduction. The internal
// blurs read the input with its edges repeated (clamped), so finite images
// get no halo at their borders; the extent is the input's.
#include "imaging/Image.h"

namespace qf::imaging::filters {

// in + intensity·(in − gaussianBlur(in, radius)), on premultiplied values.
Image unsharpMask(const Image& input, double radius = 2.5, double intensity = 0.5);

// Sharpens luminance only: every channel gets sharpness·(L − L_blur) added,
// where L is the Rec. 709 luminance and L_blur that of a Gaussian blur of
// the given radius; colour differences (chroma) are left as they were.
Image sharpenLuminance(const Image& input, double sharpness = 0.4, double radius = 1.69);

// The Rec. 709 luminance of a Gaussian blur of the given radius (edges
// repeated), as an opaque grey: for small radii one plane is blurred as it
// is read, with no blurred frame held (a grey mask loses nothing by it).
Image blurredLuminance(const Image& input, double radius);

// Gradient magnitude per channel: the 3 × 3 Sobel derivatives scaled to
// units per pixel (a unit step gives 0.5 on the two pixels beside it),
// sqrt(gx² + gy²) · intensity; alpha 1 inside the extent.
Image edges(const Image& input, double intensity = 1.0);

// Luminance-guided noise reduction. Small luminance differences, below
// noiseLevel on the sRGB-encoded scale, count as noise: each pixel becomes a
// weighted mean of its 5 × 5 neighbours (spatial Gaussian σ 1.5) whose
// weight falls linearly to zero at a luminance difference of 2·noiseLevel,
// so edges keep their sides apart. Larger differences count as edges and
// are sharpened: sharpness times the luminance detail against a σ 1 blur of
// the smoothed image, faded in where that detail exceeds noiseLevel.
// noiseLevel 0 and sharpness 0 return the input.
Image noiseReduction(const Image& input, double noiseLevel = 0.02, double sharpness = 0.4);

}  // namespace qf::imaging::filters
