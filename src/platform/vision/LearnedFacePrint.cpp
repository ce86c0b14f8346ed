/*
 * Computes a unit-length embedding of one face. The face's eye outlines, or its box when they are
 * missing, give a transform that cuts an upright square crop from the picture; the network runs on
 * that crop and its output is checked and normalised. The availability probe and the real runs
 * share one lazily created network.
 */
#include "platform/vision/LearnedFacePrint.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "platform/vision/VisionMats.h"
#include "platform/vision/VisionModels.h"

namespace qf::vision {

namespace {

constexpr int kSide = 224;
constexpr int kLength = 1024;
const char* const kOutput = "global_pooling/Mean";

// The faces of one photo are printed side by side, as are the photos of a batch.
constexpr int kCopies = 3;

VisionNet& printNet() {
    static VisionNet net("face-print.onnx", kCopies);
    return net;
}

// The outline must not be empty, as the mean divides by its size; the caller asks for at least
// three points per eye.
cv::Point2d centreOf(const std::vector<NormPoint>& outline, int W, int H) {
    double x = 0, y = 0;
    for (const NormPoint& p : outline) x += p.x, y += p.y;
    const double n = double(outline.size());
    return {x / n * W, (1 - y / n) * H};  // pixels, origin at the top left
}

// The picture → crop transform.
std::optional<cv::Mat> alignment(const FaceShape& face, int W, int H) {
    // Both branches choose a scale, a rotation, and a picture point (middle) that must land at the
    // crop's horizontal centre on row eyeRow.
    double scale, angle;
    cv::Point2d middle;
    double eyeRow;
    if (face.leftEye.size() >= 3 && face.rightEye.size() >= 3) {
        const cv::Point2d l = centreOf(face.leftEye, W, H), r = centreOf(face.rightEye, W, H);
        const double d = std::hypot(r.x - l.x, r.y - l.y);
        // Written as a negation so that a NaN distance is refused along with eyes that nearly
        // coincide, which would give a huge scale.
        if (!(d > 1)) return std::nullopt;
        // The eye centres end up 0.32 × 224 = 71.68 crop pixels apart: eyes 143.36 pixels apart in
        // the picture give a scale of 0.5.
        scale = 0.32 * kSide / d;
        angle = std::atan2(r.y - l.y, r.x - l.x);
        middle = (l + r) * 0.5;
        eyeRow = 0.40;
    } else {
        const NormRect& b = face.box;
        if (!(b.width > 0) || !(b.height > 0)) return std::nullopt;
        // The box width fills three quarters of the crop: a 300 pixel box gives 224 / 400 = 0.56
        // and spans 168 pixels.
        scale = kSide / (b.width * W * 4.0 / 3.0);
        angle = 0;
        middle = {(b.x + b.width / 2) * W, (1 - (b.y + b.height / 2)) * H};
        eyeRow = 0.5;
    }
    const double c = scale * std::cos(-angle), s = scale * std::sin(-angle);
    cv::Mat m = (cv::Mat_<double>(2, 3) << c, -s, 0, s, c, 0);
    // The translation is solved last, from the rotated and scaled middle, so that this point lands
    // exactly on its target, (112, 89.6) when eyes are used.
    m.at<double>(0, 2) = kSide * 0.5 - (c * middle.x - s * middle.y);
    m.at<double>(1, 2) = kSide * eyeRow - (s * middle.x + c * middle.y);
    return m;
}

}  // namespace

bool learnedFacePrintAvailable() {
    if (visionModelFile("face-print.onnx").empty()) return false;
    // The trial run happens once, on the first call that finds the file, and its result is kept
    // for the process; the file itself is looked up on each call.
    static const bool loads = [] {
        const int shape[] = {1, 3, kSide, kSide};
        const cv::Mat probe(4, shape, CV_32F, cv::Scalar(0));
        return printNet().run(probe, {kOutput}).has_value();
    }();
    return loads;
}

std::optional<std::vector<float>> learnedFacePrint(const Rgba8View& picture, const FaceShape& face) {
    if (picture.empty()) return std::nullopt;
    const auto m = alignment(face, picture.width(), picture.height());
    if (!m) return std::nullopt;
    // Only the crop drops its alpha (the network's order is RGB): converting
    // the whole picture cost about 10 ms per face on a 2400 px preview.
    cv::Mat rgba, crop;
    // Crop areas beyond the picture's edge repeat its border pixels instead of turning black.
    cv::warpAffine(matOf(picture), rgba, *m, cv::Size(kSide, kSide), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::cvtColor(rgba, crop, cv::COLOR_RGBA2RGB);
    const cv::Mat blob = cv::dnn::blobFromImage(crop, 1.0, cv::Size(), cv::Scalar(), false, false);
    const auto out = printNet().run(blob, {kOutput});
    if (!out || out->front().total() != std::size_t(kLength)) return std::nullopt;
    std::vector<float> v(kLength);
    double sum = 0;
    for (int i = 0; i < kLength; ++i) {
        const float x = out->front().ptr<float>()[i];
        // A single NaN would spread through the norm to all values, so non-finite ones become 0.
        v[std::size_t(i)] = std::isfinite(x) ? x : 0.0f;
        sum += double(v[std::size_t(i)]) * v[std::size_t(i)];
    }
    // An all-zero vector has no direction to normalise.
    if (!(sum > 0)) return std::nullopt;
    const double n = std::sqrt(sum);
    for (float& x : v) x = float(x / n);
    return v;
}

}  // namespace qf::vision
