#pragma once
// Measurements on analysis buffers. This holds the estimate of the colour of
// a scene's light; the photo analysis adds its statistics and automatic tone
// here.
#include "engine/source/PixelBuffer.h"

namespace qf::ImageAnalyzer {

// The colour of the light relative to green (green always 1): a grey-world
// estimate blended 35 : 65 with one from bright, nearly neutral pixels, or
// the grey world alone when those carry at most 2 % of the pixels' weight.
// Pixels near clipping (a channel above 0.97) or darker than luminance 0.01
// are left out. Neutral light gives (1, 1, 1), a warm cast red above 1 and
// blue below 1; a buffer with nothing usable gives (1, 1, 1). Any thread.
ColorTriple neutralEstimate(const PixelBuffer& buffer);

}  // namespace qf::ImageAnalyzer
