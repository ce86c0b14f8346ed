#include "platform/vision/MaskRefine.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <limits>
#include <vector>

namespace qf::vision::refine {
namespace {

cv::Mat boxMean(const cv::Mat& m, int radius) {
    cv::Mat out;
    cv::boxFilter(m, out, CV_32F, cv::Size(2 * radius + 1, 2 * radius + 1), cv::Point(-1, -1), true,
                  cv::BORDER_REPLICATE);
    return out;
}

// The coefficients a, b (box-averaged) of q = a I + b.
void coefficients(const cv::Mat& guide, const cv::Mat& input, int radius, double eps, cv::Mat& a, cv::Mat& b) {
    const cv::Mat meanI = boxMean(guide, radius);
    const cv::Mat meanP = boxMean(input, radius);
    const cv::Mat corrI = boxMean(guide.mul(guide), radius);
    const cv::Mat corrIP = boxMean(guide.mul(input), radius);
    const cv::Mat varI = corrI - meanI.mul(meanI);
    const cv::Mat covIP = corrIP - meanI.mul(meanP);
    cv::Mat coefA;
    cv::divide(covIP, varI + eps, coefA);
    const cv::Mat coefB = meanP - coefA.mul(meanI);
    a = boxMean(coefA, radius);
    b = boxMean(coefB, radius);
}

}  // namespace

cv::Mat guidedFilter(const cv::Mat& guide, const cv::Mat& input, int radius, double eps) {
    cv::Mat a, b;
    coefficients(guide, input, radius, eps, a, b);
    return a.mul(guide) + b;
}

cv::Mat guidedUpsample(const cv::Mat& smallGuide, const cv::Mat& smallInput, const cv::Mat& fullGuide, int radius,
                       double eps) {
    cv::Mat a, b;
    coefficients(smallGuide, smallInput, radius, eps, a, b);
    if (a.size() == fullGuide.size()) return a.mul(fullGuide) + b;
    cv::Mat bigA, bigB;
    cv::resize(a, bigA, fullGuide.size(), 0, 0, cv::INTER_LINEAR);
    cv::resize(b, bigB, fullGuide.size(), 0, 0, cv::INTER_LINEAR);
    return bigA.mul(fullGuide) + bigB;
}

void fillNearestLabels(cv::Mat& labels) {
    CV_Assert(labels.type() == CV_8UC1);
    const int w = labels.cols, h = labels.rows;
    constexpr int straight = 3, diagonal = 4;
    constexpr int far = std::numeric_limits<int>::max() / 2;
    std::vector<int> dist(static_cast<std::size_t>(w) * h);
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool labelled = labels.at<std::uint8_t>(y, x) != 0;
            dist[static_cast<std::size_t>(y) * w + x] = labelled ? 0 : far;
            any = any || labelled;
        }
    if (!any) return;
    auto relax = [&](int x, int y, int nx, int ny, int step) {
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
        int& d = dist[static_cast<std::size_t>(y) * w + x];
        const int nd = dist[static_cast<std::size_t>(ny) * w + nx] + step;
        if (nd < d) {
            d = nd;
            labels.at<std::uint8_t>(y, x) = labels.at<std::uint8_t>(ny, nx);
        }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            relax(x, y, x - 1, y, straight);
            relax(x, y, x - 1, y - 1, diagonal);
            relax(x, y, x, y - 1, straight);
            relax(x, y, x + 1, y - 1, diagonal);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            relax(x, y, x + 1, y, straight);
            relax(x, y, x + 1, y + 1, diagonal);
            relax(x, y, x, y + 1, straight);
            relax(x, y, x - 1, y + 1, diagonal);
        }
}

cv::Mat toUnitFloat(const cv::Mat& grey8) {
    cv::Mat out;
    grey8.convertTo(out, CV_32F, 1.0 / 255);
    return out;
}

cv::Mat toGrey8(const cv::Mat& unitFloat) {
    cv::Mat out;
    unitFloat.convertTo(out, CV_8U, 255.0);  // saturating and rounding
    return out;
}

}  // namespace qf::vision::refine
