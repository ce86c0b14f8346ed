/*
 * Area averaging runs as two one-dimensional passes, first across and then down, driven by a
 * weight table built once for each axis. shrinkByArea wraps a bitmap's rows in fetch and store
 * callbacks and passes them to shrinkRowsByArea, which works through bands of output rows in
 * parallel. A band first reduces the width of the source rows it needs, then blends those rows
 * into its output rows. The tables are only read once the bands start, and each band has its own
 * buffers.
 */
#include "imaging/codec/Resample.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qf::imaging {
namespace {

// For each output index, the input indices it covers and their weights
// (summing to 1).
struct Taps {
    std::vector<int> first, count, offset;
    std::vector<float> weights;
};

// Output o covers the input span from o * scale to (o + 1) * scale, and each input is weighted by
// its overlap with that span. For 5 inputs and 2 outputs the scale is 2.5: output 0 takes inputs 0
// to 2 with weights 0.4, 0.4, 0.2, and output 1 takes inputs 2 to 4 with 0.2, 0.4, 0.4.
Taps buildTaps(int in, int out) {
    Taps t;
    const double scale = double(in) / out;
    t.first.resize(out);
    t.count.resize(out);
    t.offset.resize(out);
    for (int o = 0; o < out; ++o) {
        const double a = o * scale, b = std::min(double(in), (o + 1) * scale);
        const int i0 = int(std::floor(a)), i1 = std::min(in, int(std::ceil(b)));
        t.first[o] = i0;
        t.count[o] = i1 - i0;
        t.offset[o] = int(t.weights.size());
        for (int i = i0; i < i1; ++i) {
            const double lo = std::max(a, double(i)), hi = std::min(b, double(i + 1));
            // Dividing by the clipped span, not by scale, keeps the sum at 1 when b was cut to the
            // input's end.
            t.weights.push_back(float((hi - lo) / (b - a)));
        }
    }
    return t;
}

}  // namespace

void shrinkRowsByArea(int sw, int sh, int dw, int dh, const std::function<void(int, float*)>& fetch,
                      const std::function<void(int, const float*)>& store) {
    const Taps tx = buildTaps(sw, dw), ty = buildTaps(sh, dh);
    // Ranges of 24 rows or fewer are not split further. A source row that straddles two bands is
    // fetched and reduced by both.
    tbb::parallel_for(tbb::blocked_range<int>(0, dh, 24), [&](const tbb::blocked_range<int>& band) {
        // Source rows this band reads, reduced horizontally once each.
        const int s0 = ty.first[band.begin()];
        // Spans move forward with the output index, so the band's last row gives the end of its
        // source range.
        const int s1 = ty.first[band.end() - 1] + ty.count[band.end() - 1];
        std::vector<float> source(std::size_t(sw) * 4), reduced(std::size_t(s1 - s0) * dw * 4), out(std::size_t(dw) * 4);
        for (int sy = s0; sy < s1; ++sy) {
            fetch(sy, source.data());
            float* dst = reduced.data() + std::size_t(sy - s0) * dw * 4;
            for (int x = 0; x < dw; ++x) {
                float acc[4] = {0, 0, 0, 0};
                const float* w = tx.weights.data() + tx.offset[x];
                const float* p = source.data() + std::size_t(tx.first[x]) * 4;
                for (int k = 0; k < tx.count[x]; ++k, p += 4)
                    for (int c = 0; c < 4; ++c) acc[c] += w[k] * p[c];
                std::copy(acc, acc + 4, dst + std::size_t(x) * 4);
            }
        }
        for (int y = band.begin(); y < band.end(); ++y) {
            std::fill(out.begin(), out.end(), 0.0f);
            const float* w = ty.weights.data() + ty.offset[y];
            for (int k = 0; k < ty.count[y]; ++k) {
                // The tap names a source row of the whole picture; subtracting s0 turns it into an
                // index into this band's rows.
                const float* in = reduced.data() + std::size_t(ty.first[y] + k - s0) * dw * 4;
                for (std::size_t i = 0; i < out.size(); ++i) out[i] += w[k] * in[i];
            }
            store(y, out.data());
        }
    });
}

void fitLongEdge(int width, int height, int maxLongEdge, int& outWidth, int& outHeight) {
    // For 6000 × 4000 and a limit of 360, s is 0.06 and the result 360 × 240. The inner max keeps
    // a zero size from dividing by zero.
    const double s = std::min(1.0, double(maxLongEdge) / std::max(1, std::max(width, height)));
    outWidth = std::max(1, int(std::lround(width * s)));
    outHeight = std::max(1, int(std::lround(height * s)));
}

Bitmap shrinkByArea(const Bitmap& source, int width, int height) {
    if (source.empty() || (source.format != PixelFormat::RGBA8 && source.format != PixelFormat::RGBAf) ||
        width <= 0 || height <= 0 || (width >= source.width && height >= source.height))
        return source;
    // One side may still ask for more than the source has: 100 × 50 shrunk to 80 × 60 becomes 80 ×
    // 50.
    width = std::min(width, source.width);
    height = std::min(height, source.height);
    Bitmap out(width, height, source.format, source.encoding);
    out.premultiplied = source.premultiplied;
    out.iccProfile = source.iccProfile;
    if (source.format == PixelFormat::RGBAf) {
        shrinkRowsByArea(
            source.width, source.height, width, height,
            [&](int y, float* row) { std::copy_n(source.row<float>(y), std::size_t(source.width) * 4, row); },
            [&](int y, const float* row) { std::copy_n(row, std::size_t(width) * 4, out.row<float>(y)); });
    } else {
        shrinkRowsByArea(
            source.width, source.height, width, height,
            [&](int y, float* row) {
                const std::uint8_t* p = source.row<std::uint8_t>(y);
                for (int i = 0; i < source.width * 4; ++i) row[i] = p[i];
            },
            [&](int y, const float* row) {
                std::uint8_t* p = out.row<std::uint8_t>(y);
                // Adding 0.5 before the truncating cast rounds to nearest: 99.6 is stored as 100.
                for (int i = 0; i < width * 4; ++i) p[i] = std::uint8_t(std::clamp(row[i] + 0.5f, 0.0f, 255.0f));
            });
    }
    return out;
}

}  // namespace qf::imaging
