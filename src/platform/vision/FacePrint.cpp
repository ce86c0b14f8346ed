/*
 * Reduces a face to a vector of floats whose distance to another tells how alike they are. The
 * grey compute aligns the face to a small square crop and counts local brightness patterns cell by
 * cell. The colour compute takes a learned embedding instead whenever that model is available.
 * Both put a version tag in element 0, which isCurrent and distance read to tell the kinds apart.
 */
#include "platform/vision/FacePrint.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <limits>

#include "platform/vision/LearnedFacePrint.h"
#include "platform/vision/VisionGeometry.h"
#include "platform/vision/VisionMats.h"

namespace qf::vision::faceprint {

namespace {

// Provisional: see the header.
constexpr float distanceScale = 1.1f;
constexpr int side = 96;
constexpr int cells = 6;
constexpr int patterns = 59;
// Where the eyes land in the crop: on one row, 36 columns apart, centred on column 48.
constexpr double eyeY = 36, leftEyeX = 30, rightEyeX = 66;

// Uniform patterns (at most two 0/1 transitions around the circle) get their
// own bins 0..57; every other code shares bin 58.
const std::array<int, 256>& uniformBins() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        int next = 0;
        for (int code = 0; code < 256; ++code) {
            int transitions = 0;
            // Bit 7 is compared with bit 0 to close the circle, so the count is even. 00001110 has
            // 2 and gets its own bin; 00000101 has 4 and goes to bin 58.
            for (int b = 0; b < 8; ++b) transitions += ((code >> b) & 1) != ((code >> ((b + 1) % 8)) & 1);
            t[std::size_t(code)] = transitions <= 2 ? next++ : patterns - 1;
        }
        return t;
    }();
    return table;
}

// Averages in pixels, so that angles hold in a picture that is not square. The list must not be
// empty, as its size is the divisor.
PixelPoint centre(const std::vector<NormPoint>& points, int w, int h) {
    double x = 0, y = 0;
    for (const NormPoint& p : points) {
        const PixelPoint q = pixelPoint(p, w, h);
        x += q.x, y += q.y;
    }
    return {x / double(points.size()), y / double(points.size())};
}

}  // namespace

// The tag plus 36 cells of 59 bins: 2125.
int length() { return 1 + cells * cells * patterns; }

std::vector<float> compute(const GreyPixels& grey, const FaceShape& face) {
    if (grey.empty()) return {};
    const int W = grey.width, H = grey.height;
    const PixelRect box = pixelRect(face.box, W, H);
    // The negated comparisons also reject NaN. A box partly outside the picture passes.
    if (!(box.width > 1) || !(box.height > 1) || box.x >= W || box.y >= H || box.x + box.width <= 0 ||
        box.y + box.height <= 0)
        return {};
    cv::Mat transform;
    if (face.leftEye.size() >= 2 && face.rightEye.size() >= 2) {
        const PixelPoint l = centre(face.leftEye, W, H), r = centre(face.rightEye, W, H);
        const double dx = r.x - l.x, dy = r.y - l.y;
        const double dist = std::hypot(dx, dy);
        if (!(dist > 1)) return {};
        // Level eyes 72 pixels apart give s = 36 / 72 = 0.5, c = 0.5 and sn = 0.
        const double s = (rightEyeX - leftEyeX) / dist;
        const double c = s * dx / dist, sn = s * dy / dist;
        // Rotation and scale about the left eye, then the left eye moved to its place.
        transform = (cv::Mat_<double>(2, 3) << c, sn, leftEyeX - (c * l.x + sn * l.y), -sn, c,
                     eyeY - (-sn * l.x + c * l.y));
    } else {
        // Without eyes the box is stretched to fill the crop, each axis by its own factor, and any
        // tilt stays.
        const double sx = side / box.width, sy = side / box.height;
        transform = (cv::Mat_<double>(2, 3) << sx, 0, -box.x * sx, 0, sy, -box.y * sy);
    }
    cv::Mat crop;
    cv::warpAffine(matOf(grey), crop, transform, cv::Size(side, side), cv::INTER_AREA, cv::BORDER_REPLICATE);
    cv::equalizeHist(crop, crop);

    std::vector<float> print(std::size_t(length()), 0.0f);
    const auto& bins = uniformBins();
    const int cell = side / cells;
    // The neighbours run around the circle, so adjacent bits are adjacent pixels; uniformBins
    // counts transitions on that basis.
    static const int ox[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static const int oy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    for (int y = 1; y < side - 1; ++y)
        for (int x = 1; x < side - 1; ++x) {
            const std::uint8_t c = crop.at<std::uint8_t>(y, x);
            int code = 0;
            for (int k = 0; k < 8; ++k) code |= (crop.at<std::uint8_t>(y + oy[k], x + ox[k]) >= c) << k;
            const int cx = std::min(x / cell, cells - 1), cy = std::min(y / cell, cells - 1);
            // Cell (2, 1) with bin 5 lands at 1 + (1 · 6 + 2) · 59 + 5 = 478.
            print[1 + std::size_t((cy * cells + cx) * patterns + bins[std::size_t(code)])] += 1.0f;
        }
    double sum = 0;
    // Square roots keep a few crowded bins from dominating. The squares then add up to the pixel
    // count, 94 · 94, so n is about 94. The tag stays out of the norm.
    for (std::size_t i = 1; i < print.size(); ++i) {
        print[i] = std::sqrt(print[i]);
        sum += double(print[i]) * print[i];
    }
    const double n = std::sqrt(sum);
    if (n > 0)
        for (std::size_t i = 1; i < print.size(); ++i) print[i] = float(print[i] / n);
    print[0] = versionTag;
    return print;
}

std::vector<float> compute(const Rgba8View& picture, const GreyPixels& grey, const FaceShape& face) {
    if (learnedFacePrintAvailable()) {
        std::vector<float> print{learnedVersionTag};
        if (auto embedding = learnedFacePrint(picture, face)) {
            print.insert(print.end(), embedding->begin(), embedding->end());
            return print;
        }
        // A failed embedding gives no print rather than a grey one, so the two kinds do not mix
        // while the model is available.
        return {};
    }
    return compute(grey, face);
}

namespace {
bool isLearned(const std::vector<float>& print) { return !print.empty() && print[0] == learnedVersionTag; }
}  // namespace

bool isCurrent(const std::vector<float>& print) {
    if (learnedFacePrintAvailable()) return isLearned(print) && print.size() == 1025;
    // The length is tested first, so an empty print never has its tag read.
    return int(print.size()) == length() && print[0] == versionTag;
}

float distance(const std::vector<float>& a, const std::vector<float>& b) {
    // Infinity keeps prints of different lengths from ever matching. Between prints with equal
    // tags, element 0 adds nothing.
    if (a.empty() || a.size() != b.size()) return std::numeric_limits<float>::infinity();
    // Four running sums, so the loop vectorises.
    float s[4] = {0, 0, 0, 0};
    const std::size_t n = a.size(), blocks = n / 4 * 4;
    for (std::size_t i = 0; i < blocks; i += 4)
        for (int k = 0; k < 4; ++k) {
            const float d = a[i + std::size_t(k)] - b[i + std::size_t(k)];
            s[k] += d * d;
        }
    float sum = (s[0] + s[1]) + (s[2] + s[3]);
    for (std::size_t i = blocks; i < n; ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    // Learned embeddings are unit vectors: |a − b|² is twice their cosine distance.
    if (isLearned(a) && isLearned(b)) return sum;
    return std::sqrt(sum) * distanceScale;
}

}  // namespace qf::vision::faceprint
