#pragma once
// The analysis service's face finder: face rectangles of a rendered image,
// normalised with the origin at the top left.
#include <QRectF>

#include <vector>

#include "imaging/Context.h"
#include "imaging/Image.h"

namespace qf::FaceDetector {

// The image moved to the origin and scaled to at most 1600 px on its long
// side, rendered to 8-bit sRGB and searched with the face-rectangle detector;
// faces with a confidence above 0.6, in the detector's order. Empty on any
// failure. Any thread.
std::vector<QRectF> detect(const imaging::Image& image, const imaging::Context& context);

}  // namespace qf::FaceDetector
