/*
 * Finds faces by rendering a bounded copy of the image and running the rectangle detector on its
 * pixels. Each stage depends on the one before, so an unusable extent, scale or render ends the
 * search with an empty list.
 */
#include "engine/analysis/AnalysisFaceDetector.h"

#include <algorithm>
#include <cmath>

#include "imaging/Filters.h"
#include "platform/vision/FaceDetector.h"

namespace qf::FaceDetector {

std::vector<QRectF> detect(const imaging::Image& image, const imaging::Context& context) {
    using namespace imaging;
    std::vector<QRectF> out;
    if (!image) return out;
    const Rect e = image.extent();
    if (e.isInfinite() || !(e.width > 0) || !(e.height > 0)) return out;
    const double s = std::min(1600.0 / std::max(e.width, e.height), 1.0);
    const Image scaled = filters::lanczosScaleTransform(image.translated(-e.x, -e.y), s, 1.0);
    if (!scaled) return out;
    // 4000 × 3000 gives s = 0.4 and 1600 × 1200; the 1e-9 stops rounding noise from adding a
    // pixel.
    const int w = std::max(1, int(std::ceil(e.width * s - 1e-9))), h = std::max(1, int(std::ceil(e.height * s - 1e-9)));
    const std::optional<Bitmap> bitmap = context.render(scaled, Rect{0, 0, double(w), double(h)}, PixelFormat::RGBA8);
    if (!bitmap) return out;
    for (const vision::FaceRect& f : vision::detectFaceRectangles(*bitmap)) {
        // Written as a negation so that a NaN confidence is dropped too.
        if (!(float(f.confidence) > 0.6f)) continue;
        const vision::NormRect b = vision::flippedVertically(f.box);
        out.emplace_back(b.x, b.y, b.width, b.height);
    }
    return out;
}

}  // namespace qf::FaceDetector
