/*
 * Scores how far each pixel of a shrunken Lab copy stands out from the picture's edge.
 * computeSaliency adds two cues: barrierDistance, run per channel and summed, and the colour
 * distances to the border strips from stripDistance. normalise stretches each cue to 0..1 before
 * the addition, so neither outweighs the other through its units. The sum becomes a soft mask
 * around a threshold taken from the picture itself, while the barrier sum is also returned
 * unscaled.
 */
#include "platform/vision/Saliency.h"
#include "platform/vision/VisionMats.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qf::vision {
namespace {

constexpr int mbdPasses = 3;
constexpr double contrastSlope = 10;

// FastMBD on one channel: the smallest (max − min) along any 4-connected
// path from each pixel to the border.
cv::Mat barrierDistance(const cv::Mat& channel) {
    const int w = channel.cols, h = channel.rows;
    // Only border pixels start at 0; an interior pixel gets a real distance once a path from the
    // border reaches it.
    cv::Mat dist(h, w, CV_32F, cv::Scalar(std::numeric_limits<float>::max()));
    cv::Mat upper = channel.clone(), lower = channel.clone();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) dist.at<float>(y, x) = 0;

    // Tries to reach (x, y) through its neighbour (nx, ny). upper and lower hold the extremes
    // along the best path found so far, so the three writes belong together. With v = 50 and a
    // neighbour path spanning 100..120, the range becomes 50..120 and the cost 70, kept only if it
    // beats the present one.
    auto relax = [&](int x, int y, int nx, int ny) {
        const float v = channel.at<float>(y, x);
        const float u = std::max(upper.at<float>(ny, nx), v);
        const float l = std::min(lower.at<float>(ny, nx), v);
        if (u - l < dist.at<float>(y, x)) {
            dist.at<float>(y, x) = u - l;
            upper.at<float>(y, x) = u;
            lower.at<float>(y, x) = l;
        }
    };
    // Passes 0 and 2 run down and right, pass 1 up and left, each reading neighbours it has just
    // visited. Border pixels are skipped, so both neighbours exist.
    for (int pass = 0; pass < mbdPasses; ++pass) {
        if (pass % 2 == 0) {
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) relax(x, y, x - 1, y), relax(x, y, x, y - 1);
        } else {
            for (int y = h - 2; y > 0; --y)
                for (int x = w - 2; x > 0; --x) relax(x, y, x + 1, y), relax(x, y, x, y + 1);
        }
    }
    return dist;
}

void normalise(cv::Mat& m) {
    double lo, hi;
    cv::minMaxLoc(m, &lo, &hi);
    if (hi > lo)
        m = (m - lo) / (hi - lo);
    else
        m.setTo(0);
}

// Mahalanobis distance of every pixel's colour to one border strip.
cv::Mat stripDistance(const cv::Mat& lab, const cv::Rect& strip) {
    // The clone makes the strip continuous, which reshape needs to lay it out as one row per pixel
    // with L, a and b as columns.
    cv::Mat samples = lab(strip).clone().reshape(1, strip.area());
    cv::Mat covar, mean;
    cv::calcCovarMatrix(samples, covar, mean, cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE, CV_64F);
    covar += cv::Mat::eye(3, 3, CV_64F) * 4.0;  // a floor for flat strips
    const cv::Mat inv = covar.inv(cv::DECOMP_SVD);
    cv::Mat out(lab.size(), CV_32F);
    const double* mu = mean.ptr<double>(0);
    for (int y = 0; y < lab.rows; ++y) {
        const cv::Vec3f* row = lab.ptr<cv::Vec3f>(y);
        float* o = out.ptr<float>(y);
        for (int x = 0; x < lab.cols; ++x) {
            const double d[3] = {row[x][0] - mu[0], row[x][1] - mu[1], row[x][2] - mu[2]};
            double q = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) q += d[i] * inv.at<double>(i, j) * d[j];
            // Rounding can leave q slightly below 0, which would turn the root into NaN.
            o[x] = static_cast<float>(std::sqrt(std::max(q, 0.0)));
        }
    }
    normalise(out);
    return out;
}

}  // namespace

SaliencyMap computeSaliency(const Rgba8View& view, int workEdge) {
    SaliencyMap map;
    if (view.empty()) return map;
    const cv::Mat rgba = matOf(view);
    // Capped at 1, so small pictures are not enlarged: 4000 × 3000 with workEdge 320 gives 0.08
    // and a 320 × 240 copy.
    const double s = std::min(1.0, static_cast<double>(workEdge) / std::max(view.width(), view.height()));
    cv::Mat small;
    cv::resize(rgba, small, cv::Size(std::max(3, static_cast<int>(std::lround(view.width() * s))),
                                     std::max(3, static_cast<int>(std::lround(view.height() * s)))),
               0, 0, cv::INTER_AREA);
    cv::Mat rgb, lab8, lab;
    cv::cvtColor(small, rgb, cv::COLOR_RGBA2RGB);
    cv::cvtColor(rgb, lab8, cv::COLOR_RGB2Lab);
    lab8.convertTo(lab, CV_32FC3);
    // Smooth away pixel noise so it cannot build barriers of its own.
    cv::GaussianBlur(lab, lab, cv::Size(3, 3), 0.8);

    std::vector<cv::Mat> channels;
    cv::split(lab, channels);
    cv::Mat barrier = cv::Mat::zeros(lab.size(), CV_32F);
    for (const cv::Mat& c : channels) barrier += barrierDistance(c);

    const int band = std::max(1, std::min(lab.cols, lab.rows) / 10);
    const cv::Rect strips[4] = {{0, 0, lab.cols, band},
                                {0, lab.rows - band, lab.cols, band},
                                {0, 0, band, lab.rows},
                                {lab.cols - band, 0, band, lab.rows}};
    cv::Mat contrastSum = cv::Mat::zeros(lab.size(), CV_32F);
    cv::Mat contrastMax = cv::Mat::zeros(lab.size(), CV_32F);
    for (const cv::Rect& strip : strips) {
        const cv::Mat d = stripDistance(lab, strip);
        contrastSum += d;
        contrastMax = cv::max(contrastMax, d);
    }
    // Distances 0.9, 0.2, 0.3 and 0.1 sum to 1.5 and leave 0.6 without the largest.
    cv::Mat contrast = contrastSum - contrastMax;
    normalise(contrast);

    // Cloned because normalise works in place and barrier is returned raw.
    cv::Mat combined = barrier.clone();
    normalise(combined);
    combined += contrast;
    normalise(combined);
    cv::GaussianBlur(combined, combined, cv::Size(), 1.0);

    cv::Mat combined8;
    combined.convertTo(combined8, CV_8U, 255.0);
    cv::Mat ignored;
    const double otsu = cv::threshold(combined8, ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU) / 255.0;
    cv::Mat soft;
    // A pixel at the threshold ends at 0.5, one 0.1 above it at 1 / (1 + e^-1), about 0.73.
    cv::exp(-(combined - otsu) * contrastSlope, soft);
    soft = 1.0 / (1.0 + soft);

    map.width = lab.cols;
    map.height = lab.rows;
    map.soft.assign(soft.begin<float>(), soft.end<float>());
    map.barrier.assign(barrier.begin<float>(), barrier.end<float>());
    return map;
}

}  // namespace qf::vision
