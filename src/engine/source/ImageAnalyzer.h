#pragma once
// Measurements on analysis buffers. This holds the estimate of the colour of
// a scene's light; the photo analysis adds its statistics and automatic tone
// here.
#include <QRectF>

#include <array>
#include <vector>

#include "engine/analysis/AnalysisTypes.h"
#include "engine/source/PixelBuffer.h"

namespace qf::ImageAnalyzer {

// The colour of the light relative to green (green always 1): a grey-world
// estimate blended 35 : 65 with one from bright, nearly neutral pixels, or
// the grey world alone when those carry at most 2 % of the pixels' weight.
// Pixels near clipping (a channel above 0.97) or darker than luminance 0.01
// are left out. Neutral light gives (1, 1, 1), a warm cast red above 1 and
// blue below 1; a buffer with nothing usable gives (1, 1, 1). Any thread.
ColorTriple neutralEstimate(const PixelBuffer& buffer);

// Luma percentiles, mean, clipping shares, mean saturation, skin, sky and
// foliage shares and the cast of the buffer; faces, colours, sharpness, lean
// and people coverage are left empty. Samples that are not finite read as 0.
ImageStats stats(const PixelBuffer& buffer);

// One entry per rectangle (normalised, origin top left) whose inner patch
// (inset 22 % of the width at each side, 20 % of the height at top and
// bottom) covers at least two columns and two rows, in input order.
std::vector<FaceInfo> faceInfo(const std::vector<QRectF>& rects, const PixelBuffer& buffer);

// k-means (12 rounds) on about 3000 samples; the clusters above a 3 % share,
// largest first. Empty when count is 0 or not below the number of samples.
std::vector<DominantColor> dominantColors(const PixelBuffer& buffer, int count);

// The Vietnamese word for an encoded colour (a fixed word, not translated:
// reports group colours by it).
QString colorName(const std::array<double, 3>& rgb);

// The mean of the strongest tenth of the Laplacian responses of encoded
// luminance inside each region (the frame's centre when none), averaged over
// the regions that keep two columns and rows inside a one-pixel border.
double sharpness(const PixelBuffer& buffer, const std::vector<QRectF>& regions);

}  // namespace qf::ImageAnalyzer
