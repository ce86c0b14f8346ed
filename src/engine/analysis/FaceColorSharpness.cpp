// ImageAnalyzer::faceInfo, dominantColors, colorName and sharpness: the small
// measures the photo analysis takes besides the statistics.
#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "engine/analysis/ColorMath.h"
#include "engine/source/ImageAnalyzer.h"

namespace qf {

using namespace colormath;

namespace {

// Reads the first three of a pixel's four values; the caller must keep x and y inside the buffer,
// as faceInfo does by clamping.
std::array<double, 3> encodedAt(const PixelBuffer& b, std::int64_t x, std::int64_t y) {
    const float* p = b.pixel(x, y);
    return {encode(p[0]), encode(p[1]), encode(p[2])};
}

// Requires a non-empty buffer with four floats for each pixel, which the index arithmetic and the
// divisions in this file depend on.
bool usable(const PixelBuffer& b) {
    return b.width > 0 && b.height > 0 && b.pixels.size() >= std::size_t(b.width * b.height * 4);
}

// Converting a double outside the integer's range is undefined in C++, so NaN and infinity become
// 0 and huge values are clamped first.
std::int64_t truncTo(double v) { return std::isfinite(v) ? std::int64_t(std::clamp(v, -1e15, 1e15)) : 0; }

}  // namespace

// Rectangles that cannot be measured are left out, so the result may be shorter than rects and
// positions need not match; each entry carries its own rectangle for that reason.
std::vector<FaceInfo> ImageAnalyzer::faceInfo(const std::vector<QRectF>& rects, const PixelBuffer& buffer) {
    std::vector<FaceInfo> out;
    if (!usable(buffer)) return out;
    const double W = double(buffer.width), H = double(buffer.height);
    for (const QRectF& r : rects) {
        // Trims 22% from each side and 20% from top and bottom, so hair and background weigh less
        // in the mean. For x 0.4 and width 0.2 in a buffer 480 pixels wide, 0.444 to 0.556
        // remains, which is columns 213 to 266.
        const double dx = 0.22 * r.width(), dy = 0.2 * r.height();
        const double minX = r.x() + dx, maxX = r.x() + r.width() - dx;
        const double minY = r.y() + dy, maxY = r.y() + r.height() - dy;
        const std::int64_t x0 = std::max<std::int64_t>(truncTo(minX * W), 0);
        const std::int64_t x1 = std::min<std::int64_t>(truncTo(maxX * W), buffer.width - 1);
        const std::int64_t y0 = std::max<std::int64_t>(truncTo(minY * H), 0);
        const std::int64_t y1 = std::min<std::int64_t>(truncTo(maxY * H), buffer.height - 1);
        // Drops areas outside the picture as well as those only one pixel wide or high.
        if (x1 <= x0 || y1 <= y0) continue;
        double sr = 0, sg = 0, sb = 0;
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x) {
                const auto c = encodedAt(buffer, x, y);
                sr += c[0], sg += c[1], sb += c[2];
            }
        // Both ends are included in the loops, hence the + 1.
        const double n = double((x1 - x0 + 1) * (y1 - y0 + 1));
        const double r_ = sr / n, g_ = sg / n, b_ = sb / n;
        // Hue comes from the mean colour and is not averaged over pixels, because hue is an angle:
        // the mean of 350 and 10 would be 180.
        const Hsl c = hsl(r_, g_, b_);
        out.push_back(FaceInfo{r, luma(r_, g_, b_), c.hue, c.saturation});
    }
    return out;
}

// Clusters sampled pixels by k-means for twelve rounds. Nothing is random, so the same buffer and
// count give the same colours.
std::vector<DominantColor> ImageAnalyzer::dominantColors(const PixelBuffer& buffer, int count) {
    std::vector<DominantColor> out;
    if (count <= 0 || !usable(buffer)) return out;
    const std::int64_t n = buffer.width * buffer.height;
    // Integer division makes 3000 a lower bound for larger pictures: 5999 pixels still use step 1
    // and give 5999 samples, while 100000 use step 33 and give 3031.
    const std::int64_t step = n < 3000 ? 1 : n / 3000;
    std::vector<std::array<double, 3>> samples;
    for (std::int64_t i = 0; i < n; i += step) {
        const float* p = buffer.pixels.data() + i * 4;
        samples.push_back({encode(p[0]), encode(p[1]), encode(p[2])});
    }
    const std::size_t m = samples.size(), k = std::size_t(count);
    // With as many clusters as samples or more there is nothing to group, and the result is empty.
    if (k >= m) return out;
    std::vector<std::array<double, 3>> centres(k);
    // Starting centres are spread evenly through the samples: 3000 samples and 5 clusters start
    // from 0, 600, 1200, 1800 and 2400.
    for (std::size_t i = 0; i < k; ++i) centres[i] = samples[i * m / k];
    std::vector<std::size_t> assigned(m, 0), counts(k, 0);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::array<double, 3>> sums(k, {0, 0, 0});
        std::fill(counts.begin(), counts.end(), 0);
        for (std::size_t s = 0; s < m; ++s) {
            std::size_t best = 0;
            double bestD = HUGE_VAL;
            for (std::size_t c = 0; c < k; ++c) {
                const double d0 = samples[s][0] - centres[c][0], d1 = samples[s][1] - centres[c][1],
                             d2 = samples[s][2] - centres[c][2];
                const double d = d0 * d0 + d1 * d1 + d2 * d2;
                if (d < bestD) bestD = d, best = c;
            }
            assigned[s] = best;
            ++counts[best];
            for (int ch = 0; ch < 3; ++ch) sums[best][std::size_t(ch)] += samples[s][std::size_t(ch)];
        }
        // A cluster that won no samples keeps its previous centre, which also avoids dividing by
        // zero.
        for (std::size_t c = 0; c < k; ++c)
            if (counts[c] > 0)
                for (int ch = 0; ch < 3; ++ch)
                    centres[c][std::size_t(ch)] = sums[c][std::size_t(ch)] / double(counts[c]);
    }
    // counts still holds the last round's assignment, and each non-empty centre is the mean of
    // exactly those samples, so share and colour belong together.
    for (std::size_t c = 0; c < k; ++c) {
        DominantColor d;
        d.id = int(c);
        d.r = std::min(centres[c][0], 1.0), d.g = std::min(centres[c][1], 1.0), d.b = std::min(centres[c][2], 1.0);
        d.share = double(counts[c]) / double(m);
        d.name = colorName(centres[c]);
        // Clusters of 3% or less are dropped, so there can be fewer than count colours and their
        // shares can add up to less than 1.
        if (d.share > 0.03) out.push_back(d);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DominantColor& a, const DominantColor& b) { return a.share > b.share; });
    return out;
}

// The Vietnamese name is the value (the advice prompts read it); marked so the
// report view finds its English in the table.
#define COLOUR(text) QString::fromUtf8(QT_TRANSLATE_NOOP("Quillframe", text))

// Lightness is tested first, then greyness, because hue says little near white, black or grey. The
// hue limits must stay in rising order, as each test relies on the one before.
QString ImageAnalyzer::colorName(const std::array<double, 3>& rgb) {
    const Hsl c = hsl(rgb[0], rgb[1], rgb[2]);
    const double L = c.lightness, S = c.saturation, h = c.hue;
    if (L > 0.88) return COLOUR("trắng");
    if (L < 0.12) return COLOUR("đen");
    if (c.grey || S < 0.12) return L > 0.6 ? COLOUR("xám sáng") : COLOUR("xám");
    // Red lies across the point where hue wraps round, so 350 and 10 both belong here.
    if (h < 15 || h >= 345) return COLOUR("đỏ");
    // Brown is dark orange: hue 30 is brown at lightness 0.4 and orange at 0.6.
    if (h < 40) return L < 0.45 ? COLOUR("nâu") : COLOUR("cam");
    if (h < 70) return COLOUR("vàng");
    if (h < 165) return COLOUR("xanh lá");
    if (h < 200) return COLOUR("xanh ngọc");
    if (h < 255) return COLOUR("xanh dương");
    if (h < 290) return COLOUR("tím");
    return COLOUR("hồng");
}
#undef COLOUR

// Measures how strongly each pixel differs from its four neighbours and averages the strongest
// tenth in each region, so large smooth areas do not hide a few crisp edges.
double ImageAnalyzer::sharpness(const PixelBuffer& buffer, const std::vector<QRectF>& regions) {
    if (!usable(buffer)) return 0;
    std::vector<QRectF> list = regions;
    // Without regions, the middle half of the picture in each direction is measured.
    if (list.empty()) list.push_back(QRectF(0.25, 0.25, 0.5, 0.5));
    const double W = double(buffer.width), H = double(buffer.height);
    // Each channel is made finite first: a NaN among the responses would break the ordering that
    // std::sort requires.
    auto v = [&](std::int64_t x, std::int64_t y) {
        const float* p = buffer.pixel(x, y);
        return encode(0.2126 * finiteOr0(p[0]) + 0.7152 * finiteOr0(p[1]) + 0.0722 * finiteOr0(p[2]));
    };
    double total = 0;
    int measured = 0;
    for (const QRectF& r : list) {
        // Keeps one pixel away from the border, because the filter reads the neighbours on all
        // four sides.
        const std::int64_t x0 = std::max<std::int64_t>(truncTo(r.x() * W), 1);
        const std::int64_t x1 = std::min<std::int64_t>(truncTo((r.x() + r.width()) * W), buffer.width - 2);
        const std::int64_t y0 = std::max<std::int64_t>(truncTo(r.y() * H), 1);
        const std::int64_t y1 = std::min<std::int64_t>(truncTo((r.y() + r.height()) * H), buffer.height - 2);
        if (!(x0 < x1 && y0 < y1)) continue;
        std::vector<double> responses;
        responses.reserve(std::size_t((x1 - x0 + 1) * (y1 - y0 + 1)));
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x)
                responses.push_back(std::abs(4 * v(x, y) - v(x - 1, y) - v(x + 1, y) - v(x, y - 1) - v(x, y + 1)));
        std::sort(responses.begin(), responses.end());
        // With 1000 responses the mean covers the last 100. The index is always below the size, so
        // the divisor is at least 1.
        const std::size_t k = std::size_t(0.9 * double(responses.size()));
        double sum = 0;
        for (std::size_t i = k; i < responses.size(); ++i) sum += responses[i];
        total += sum / double(responses.size() - k);
        ++measured;
    }
    // Regions too small to measure are not counted, so they do not pull the mean down; with none
    // measured the result is 0.
    return measured ? total / measured : 0;
}

}  // namespace qf
