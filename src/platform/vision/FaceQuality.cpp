/*
 * Rates a face by measuring the middle of its box for sharpness and light and its landmarks for
 * open eyes and a frontal pose, then scaling the weighted sum by face size. The weights add up to
 * 1, so a score never exceeds the size factor. The list version converts the bitmap to grey once,
 * scores each face on that shared copy and keeps a missing score in its place.
 */
#include "platform/vision/FaceQuality.h"
#include "platform/vision/VisionMats.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qf::vision {
namespace {

NormPoint meanOf(const std::vector<NormPoint>& points) {
    NormPoint m;
    for (const auto& p : points) m.x += p.x, m.y += p.y;
    if (!points.empty()) m.x /= points.size(), m.y /= points.size();
    return m;
}

// Lid gap over width of a six-point dlib eye outline, in pixel proportions.
double opening(const std::vector<NormPoint>& eye, int width, int height) {
    // Points 0 and 3 are the corners, 1 with 5 and 2 with 4 the facing lid pairs: a width of 30
    // with gaps of 5 and 7 gives 12 / 60 = 0.2. Another point count or no width gives 0, which
    // reads as closed.
    if (eye.size() != 6) return 0;
    auto px = [&](int i) { return pixelPoint(eye[i], width, height); };
    auto dist = [](PixelPoint a, PixelPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double w = dist(px(0), px(3));
    return w > 0 ? (dist(px(1), px(5)) + dist(px(2), px(4))) / (2 * w) : 0;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

std::optional<double> faceCaptureQuality(const GreyPixels& grey, const FaceShape& face) {
    if (grey.empty() || face.box.empty()) return std::nullopt;
    const PixelRect box = pixelRect(face.box, grey.width, grey.height);
    const cv::Rect frame(0, 0, grey.width, grey.height);
    const cv::Rect inner = cv::Rect(static_cast<int>(std::lround(box.x + 0.15 * box.width)),
                                    static_cast<int>(std::lround(box.y + 0.2 * box.height)),
                                    static_cast<int>(std::lround(0.7 * box.width)),
                                    static_cast<int>(std::lround(0.6 * box.height))) &
                           frame;
    if (inner.width < 2 || inner.height < 2) return std::nullopt;

    const cv::Mat image = matOf(grey);
    cv::Mat patch;
    // A fixed size puts large and small faces on one sharpness scale.
    cv::resize(image(inner), patch, cv::Size(128, 128), 0, 0, cv::INTER_AREA);
    cv::Mat lap;
    cv::Laplacian(patch, lap, CV_32F, 1);
    cv::Scalar mean, dev;
    // The outermost pixels are left out because their Laplacian leans on extrapolated neighbours
    // beyond the patch edge.
    cv::meanStdDev(lap(cv::Rect(1, 1, 126, 126)), mean, dev);
    const double sharp = 1 - std::exp(-(dev[0] * dev[0]) / 120.0);

    const double brightness = cv::mean(patch)[0] / 255.0;
    // A mean of 0.1 lies 0.4 from the middle, 0.15 past the full-score band, and gives 1 − 0.15 /
    // 0.25 = 0.4.
    const double light = clamp01(1 - (std::abs(brightness - 0.5) - 0.25) / 0.25);

    double eyes = 0.5, pose = 0.5;
    if (face.hasLandmarks() && face.leftEye.size() == 6 && face.rightEye.size() == 6 && !face.noseCrest.empty()) {
        const double open = (opening(face.leftEye, grey.width, grey.height) +
                             opening(face.rightEye, grey.width, grey.height)) / 2;
        eyes = clamp01((open - 0.12) / 0.14);
        const PixelPoint l = pixelPoint(meanOf(face.leftEye), grey.width, grey.height);
        const PixelPoint r = pixelPoint(meanOf(face.rightEye), grey.width, grey.height);
        const PixelPoint tip = pixelPoint(face.noseCrest.back(), grey.width, grey.height);
        const double dx = r.x - l.x, dy = r.y - l.y;
        const double eyeDistance = std::hypot(dx, dy);
        // Eyes on one spot would divide by zero; pose then stays at 0.5.
        if (eyeDistance > 0) {
            // Sideways offset of the nose tip from the eyes' middle, measured
            // along the eye line.
            const double along = ((tip.x - (l.x + r.x) / 2) * dx + (tip.y - (l.y + r.y) / 2) * dy) / eyeDistance;
            const double yaw = along / eyeDistance;
            const double roll = std::abs(std::atan2(dy, dx)) * 180 / std::numbers::pi;
            // An eye line at 170° counts as 10° of tilt, giving 1 − 10 / 45 = 0.78.
            pose = clamp01(1 - std::abs(yaw) / 0.6) * clamp01(1 - std::min(roll, 180 - roll) / 45);
        }
    }
    const double size = std::clamp(box.width / 100.0, 0.3, 1.0);
    return size * (0.4 * sharp + 0.2 * eyes + 0.25 * pose + 0.15 * light);
}

std::vector<std::optional<double>> faceCaptureQualities(const imaging::Bitmap& bitmap,
                                                        const std::vector<FaceShape>& faces) {
    const GreyPixels grey = greyOf(Rgba8View(bitmap));
    std::vector<std::optional<double>> scores;
    for (const FaceShape& f : faces) scores.push_back(faceCaptureQuality(grey, f));
    return scores;
}

}  // namespace qf::vision
