#include "platform/vision/PupilFinder.h"
#include "platform/vision/VisionMats.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qf::vision {
namespace {

constexpr double minEyeWidth = 8;
constexpr double minOpening = 0.18;
constexpr double irisRadius = 0.2;  // of the eye width
constexpr double workEyeWidth = 40;
constexpr double minContrast = 18;
constexpr double minRelativeContrast = 0.15;

double distance(const PixelPoint& a, const PixelPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

double eyeOpening(const std::array<PixelPoint, 6>& eye) {
    const double width = distance(eye[0], eye[3]);
    if (!(width > 0)) return 0;
    return (distance(eye[1], eye[5]) + distance(eye[2], eye[4])) / (2 * width);
}

std::optional<PixelPoint> findPupil(const GreyPixels& grey, const std::array<PixelPoint, 6>& eye) {
    if (grey.empty()) return std::nullopt;
    const double eyeWidth = distance(eye[0], eye[3]);
    if (eyeWidth < minEyeWidth || eyeOpening(eye) < minOpening) return std::nullopt;

    double x0 = eye[0].x, x1 = eye[0].x, y0 = eye[0].y, y1 = eye[0].y;
    for (const auto& p : eye) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const cv::Rect roi = cv::Rect(static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                                  static_cast<int>(std::ceil(x1 - x0)) + 3, static_cast<int>(std::ceil(y1 - y0)) + 3) &
                         cv::Rect(0, 0, grey.width, grey.height);
    if (roi.width < 3 || roi.height < 3) return std::nullopt;

    const cv::Mat image = matOf(grey);
    const double f = std::max(1.0, workEyeWidth / eyeWidth);
    cv::Mat work;
    cv::resize(image(roi), work, cv::Size(), f, f, cv::INTER_LINEAR);
    work.convertTo(work, CV_32F);

    // Continuous bitmap pixels to work-image pixel indexes and back.
    auto toWork = [&](const PixelPoint& p) { return cv::Point2d((p.x - roi.x) * f - 0.5, (p.y - roi.y) * f - 0.5); };
    auto fromWork = [&](double wx, double wy) { return PixelPoint{roi.x + (wx + 0.5) / f, roi.y + (wy + 0.5) / f}; };

    constexpr int shift = 4;
    std::vector<cv::Point> outline;
    std::vector<cv::Point2f> outlineF;
    for (const auto& p : eye) {
        const cv::Point2d w = toWork(p);
        outline.emplace_back(static_cast<int>(std::lround(w.x * (1 << shift))),
                             static_cast<int>(std::lround(w.y * (1 << shift))));
        outlineF.emplace_back(static_cast<float>(w.x), static_cast<float>(w.y));
    }
    cv::Mat inside = cv::Mat::zeros(work.size(), CV_32F);
    cv::fillPoly(inside, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(1.0), cv::LINE_8, shift);
    const double eyeArea = cv::sum(inside)[0];
    if (eyeArea < 9) return std::nullopt;

    const int r = std::max(1, static_cast<int>(std::lround(irisRadius * eyeWidth * f)));
    cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1));
    disc.convertTo(disc, CV_32F);
    const double discArea = cv::sum(disc)[0];

    cv::Mat darkness = (255.0 - work).mul(inside);
    cv::Mat darkSum, coverage;
    cv::filter2D(darkness, darkSum, CV_32F, disc, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    cv::filter2D(inside, coverage, CV_32F, disc, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);

    // The darkest disc centred inside the outline and mostly inside it.
    double best = -1;
    cv::Point bestAt(-1, -1);
    for (int y = 0; y < work.rows; ++y)
        for (int x = 0; x < work.cols; ++x) {
            if (inside.at<float>(y, x) < 0.5f) continue;
            const float c = coverage.at<float>(y, x);
            if (c < 0.35 * discArea) continue;
            const double mean = darkSum.at<float>(y, x) / c;
            if (mean > best) best = mean, bestAt = {x, y};
        }
    if (bestAt.x < 0) return std::nullopt;

    // Compare the disc with the rest of the eye.
    double inSum = 0, inCount = 0, outSum = 0, outCount = 0;
    const double r2 = static_cast<double>(r) * r;
    for (int y = 0; y < work.rows; ++y)
        for (int x = 0; x < work.cols; ++x) {
            if (inside.at<float>(y, x) < 0.5f) continue;
            const double d2 = (x - bestAt.x) * (x - bestAt.x) + (y - bestAt.y) * (y - bestAt.y);
            const double g = work.at<float>(y, x);
            if (d2 <= r2) inSum += g, inCount += 1;
            else outSum += g, outCount += 1;
        }
    if (inCount < 1 || outCount < 0.15 * eyeArea) return std::nullopt;
    const double inMean = inSum / inCount, outMean = outSum / outCount;
    const double contrast = outMean - inMean;
    if (contrast < minContrast || contrast < minRelativeContrast * outMean) return std::nullopt;

    // Refine to the centre of the pixels darker than halfway between the two.
    const double cut = (inMean + outMean) / 2;
    double wSum = 0, wx = 0, wy = 0;
    for (int y = std::max(0, bestAt.y - r); y <= std::min(work.rows - 1, bestAt.y + r); ++y)
        for (int x = std::max(0, bestAt.x - r); x <= std::min(work.cols - 1, bestAt.x + r); ++x) {
            if (inside.at<float>(y, x) < 0.5f) continue;
            const double d2 = (x - bestAt.x) * (x - bestAt.x) + (y - bestAt.y) * (y - bestAt.y);
            if (d2 > r2) continue;
            const double w = cut - work.at<float>(y, x);
            if (w <= 0) continue;
            wSum += w, wx += w * x, wy += w * y;
        }
    cv::Point2d centre(bestAt.x, bestAt.y);
    if (wSum > 0) {
        const cv::Point2d refined(wx / wSum, wy / wSum);
        if (cv::pointPolygonTest(outlineF, cv::Point2f(static_cast<float>(refined.x), static_cast<float>(refined.y)),
                                 false) >= 0)
            centre = refined;
    }
    return fromWork(centre.x, centre.y);
}

}  // namespace qf::vision
