#include "platform/vision/MaskRefine.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "imaging/Parallel.h"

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

// Where each of `to` samples falls between two of `from` samples, the way
// cv::resize's bilinear mode places them: centres aligned, clamped at the ends.
struct LinearTaps {
    std::vector<int> lower, upper;
    std::vector<float> weight;  // of upper
};

LinearTaps linearTaps(int from, int to) {
    LinearTaps t;
    t.lower.resize(to), t.upper.resize(to), t.weight.resize(to);
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double at = (i + 0.5) * scale - 0.5;
        int lo = static_cast<int>(std::floor(at));
        double w = at - lo;
        if (lo < 0) lo = 0, w = 0;
        if (lo >= from - 1) lo = from - 1, w = 0;
        t.lower[i] = lo;
        t.upper[i] = std::min(lo + 1, from - 1);
        t.weight[i] = static_cast<float>(w);
    }
    return t;
}

}  // namespace

cv::Mat guidedFilter(const cv::Mat& guide, const cv::Mat& input, int radius, double eps) {
    cv::Mat a, b;
    coefficients(guide, input, radius, eps, a, b);
    return a.mul(guide) + b;
}

void guidedUpsample(const cv::Mat& smallGuide, const cv::Mat& smallInput, const cv::Mat& fullGrey8, int radius,
                    double eps, double contrast, cv::Mat& out) {
    CV_Assert(fullGrey8.type() == CV_8UC1);
    cv::Mat a, b;
    coefficients(smallGuide, smallInput, radius, eps, a, b);
    // q = a·I + b with I = grey/255, steepened and scaled to 0..255:
    // 255·(contrast·(q − ½) + ½) = (contrast·a)·grey + 255·(contrast·b + ½·(1 − contrast)).
    // The coefficients are linear in q, so this is folded into them once, at
    // the small size.
    a.convertTo(a, CV_32F, contrast);
    b.convertTo(b, CV_32F, 255.0 * contrast, 127.5 * (1.0 - contrast));
    const int W = fullGrey8.cols, H = fullGrey8.rows;
    out.create(H, W, CV_8UC1);
    const LinearTaps across = linearTaps(a.cols, W), down = linearTaps(a.rows, H);
    imaging::parallelFor(0, H, 32, [&](int first, int last) {
        std::vector<float> rowA(a.cols), rowB(a.cols);
        for (int y = first; y < last; ++y) {
            const float v = down.weight[y];
            const float *a0 = a.ptr<float>(down.lower[y]), *a1 = a.ptr<float>(down.upper[y]);
            const float *b0 = b.ptr<float>(down.lower[y]), *b1 = b.ptr<float>(down.upper[y]);
            for (int x = 0; x < a.cols; ++x) {
                rowA[x] = a0[x] + v * (a1[x] - a0[x]);
                rowB[x] = b0[x] + v * (b1[x] - b0[x]);
            }
            const std::uint8_t* grey = fullGrey8.ptr<std::uint8_t>(y);
            std::uint8_t* o = out.ptr<std::uint8_t>(y);
            for (int x = 0; x < W; ++x) {
                const int l = across.lower[x], u = across.upper[x];
                const float w = across.weight[x];
                const float ax = rowA[l] + w * (rowA[u] - rowA[l]);
                const float bx = rowB[l] + w * (rowB[u] - rowB[l]);
                o[x] = cv::saturate_cast<std::uint8_t>(ax * grey[x] + bx);
            }
        }
    });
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

}  // namespace qf::vision::refine
