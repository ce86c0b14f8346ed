/*
 * Turns a bitmap into a unit-length vector and compares two such vectors by their Euclidean
 * distance. scenePrint appends 3 × 256 layout values and then 16 × 8 structure values, 896 in all,
 * to one vector, and layoutEnd marks where the parts meet. The order and the constants fix what
 * each position means, so prints are comparable only when both were made with the same settings.
 */
#include "platform/vision/ScenePrint.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

#include "platform/vision/VisionImage.h"
#include "platform/vision/VisionMats.h"

namespace qf::vision {

namespace {

// Provisional: see the header.
constexpr float distanceScale = 1.0f;
constexpr int layoutSide = 16;
constexpr int structureSide = 64;
constexpr int grid = 4;
constexpr int bins = 8;

// Scales v[from, to) to length 1. A range of practically zero length, such as the histogram of a
// flat cell, is left as it is instead of being divided by zero.
void normalise(std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    const double n = std::sqrt(sum);
    if (n > 1e-12)
        for (std::size_t i = from; i < to; ++i) v[i] = float(v[i] / n);
}

}  // namespace

std::optional<ScenePrint> scenePrint(const imaging::Bitmap& bitmap) {
    const Rgba8View view(bitmap);
    if (view.empty()) return std::nullopt;
    cv::Mat rgb;
    cv::cvtColor(matOf(view), rgb, cv::COLOR_RGBA2RGB);

    ScenePrint print;
    std::vector<float>& v = print.values;

    // Layout in Lab.
    cv::Mat small, lab;
    cv::resize(rgb, small, cv::Size(layoutSide, layoutSide), 0, 0, cv::INTER_AREA);
    // The float Lab conversion expects RGB in 0..1 and then yields L in 0..100.
    small.convertTo(small, CV_32FC3, 1.0 / 255);
    cv::cvtColor(small, lab, cv::COLOR_RGB2Lab);
    std::vector<cv::Mat> planes;
    cv::split(lab, planes);
    cv::Scalar mean, stddev;
    cv::meanStdDev(planes[0], mean, stddev);
    // The floor of one L unit keeps a nearly flat picture from having its noise blown up to full
    // contrast.
    const double sd = std::max(stddev[0], 1.0);
    for (int y = 0; y < layoutSide; ++y)
        for (int x = 0; x < layoutSide; ++x) v.push_back(float((planes[0].at<float>(y, x) - mean[0]) / sd) * 0.25f);
    for (int c = 1; c <= 2; ++c)
        for (int y = 0; y < layoutSide; ++y)
            for (int x = 0; x < layoutSide; ++x) v.push_back(planes[std::size_t(c)].at<float>(y, x) / 128.0f);
    const std::size_t layoutEnd = v.size();

    // Structure: orientation histograms.
    cv::Mat grey, g;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    cv::resize(grey, g, cv::Size(structureSide, structureSide), 0, 0, cv::INTER_AREA);
    g.convertTo(g, CV_32F, 1.0 / 255);
    cv::Mat gx, gy;
    cv::Sobel(g, gx, CV_32F, 1, 0);
    cv::Sobel(g, gy, CV_32F, 0, 1);
    const int cell = structureSide / grid;
    for (int cy = 0; cy < grid; ++cy)
        for (int cx = 0; cx < grid; ++cx) {
            const std::size_t start = v.size();
            v.resize(start + bins, 0.0f);
            for (int y = cy * cell; y < (cy + 1) * cell; ++y)
                for (int x = cx * cell; x < (cx + 1) * cell; ++x) {
                    const float dx = gx.at<float>(y, x), dy = gy.at<float>(y, x);
                    const float mag = std::sqrt(dx * dx + dy * dy);
                    double angle = std::atan2(dy, dx);
                    // Opposite directions share a bin: -π/2 becomes π/2 and lands in bin 4. An
                    // angle of exactly π would give bin 8, so the next line caps it at 7.
                    if (angle < 0) angle += M_PI;
                    const int bin = std::min(bins - 1, int(angle / M_PI * bins));
                    v[start + std::size_t(bin)] += mag;
                }
            normalise(v, start, v.size());
        }
    // Both parts get length 1 first, so the weights below act on equal footing despite 768 values
    // against 128.
    normalise(v, 0, layoutEnd);
    normalise(v, layoutEnd, v.size());
    for (std::size_t i = 0; i < layoutEnd; ++i) v[i] *= 0.6f;
    for (std::size_t i = layoutEnd; i < v.size(); ++i) v[i] *= 0.4f;
    normalise(v, 0, v.size());
    return print;
}

std::optional<float> sceneDistance(const ScenePrint& a, const ScenePrint& b) {
    if (a.values.empty() || a.values.size() != b.values.size()) return std::nullopt;
    double sum = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        const double d = double(a.values[i]) - b.values[i];
        sum += d * d;
    }
    return float(std::sqrt(sum)) * distanceScale;
}

}  // namespace qf::vision
