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
    std::vector<int> first, count;
    std::vector<float> weights;  // count[i] weights from offset[i]
    std::vector<int> offset;
};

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
            t.weights.push_back(float((hi - lo) / (b - a)));
        }
    }
    return t;
}

template <typename T>
void shrink(const Bitmap& src, Bitmap& dst) {
    const int sw = src.width, sh = src.height, dw = dst.width, dh = dst.height;
    const Taps tx = buildTaps(sw, dw), ty = buildTaps(sh, dh);
    // Horizontal pass into floats, then vertical into the output.
    std::vector<float> mid(std::size_t(dw) * sh * 4);
    auto horizontal = [&](const tbb::blocked_range<int>& r) {
        for (int y = r.begin(); y < r.end(); ++y) {
            const T* in = src.row<T>(y);
            float* out = mid.data() + std::size_t(y) * dw * 4;
            for (int x = 0; x < dw; ++x) {
                float acc[4] = {0, 0, 0, 0};
                const float* w = tx.weights.data() + tx.offset[x];
                for (int k = 0; k < tx.count[x]; ++k) {
                    const T* p = in + std::size_t(tx.first[x] + k) * 4;
                    for (int c = 0; c < 4; ++c) acc[c] += w[k] * float(p[c]);
                }
                std::copy(acc, acc + 4, out + std::size_t(x) * 4);
            }
        }
    };
    auto vertical = [&](const tbb::blocked_range<int>& r) {
        std::vector<float> acc(std::size_t(dw) * 4);
        for (int y = r.begin(); y < r.end(); ++y) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            const float* w = ty.weights.data() + ty.offset[y];
            for (int k = 0; k < ty.count[y]; ++k) {
                const float* in = mid.data() + std::size_t(ty.first[y] + k) * dw * 4;
                for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += w[k] * in[i];
            }
            T* out = dst.row<T>(y);
            for (std::size_t i = 0; i < acc.size(); ++i) {
                if constexpr (std::is_same_v<T, float>) out[i] = acc[i];
                else out[i] = T(std::clamp(acc[i] + 0.5f, 0.0f, 255.0f));
            }
        }
    };
    tbb::parallel_for(tbb::blocked_range<int>(0, sh, 32), horizontal);
    tbb::parallel_for(tbb::blocked_range<int>(0, dh, 32), vertical);
}

}  // namespace

void fitLongEdge(int width, int height, int maxLongEdge, int& outWidth, int& outHeight) {
    const double s = std::min(1.0, double(maxLongEdge) / std::max(1, std::max(width, height)));
    outWidth = std::max(1, int(std::lround(width * s)));
    outHeight = std::max(1, int(std::lround(height * s)));
}

Bitmap shrinkByArea(const Bitmap& source, int width, int height) {
    if (source.empty() || (source.format != PixelFormat::RGBA8 && source.format != PixelFormat::RGBAf) ||
        width <= 0 || height <= 0 || (width >= source.width && height >= source.height))
        return source;
    width = std::min(width, source.width);
    height = std::min(height, source.height);
    Bitmap out(width, height, source.format, source.encoding);
    out.premultiplied = source.premultiplied;
    out.iccProfile = source.iccProfile;
    if (source.format == PixelFormat::RGBA8) shrink<std::uint8_t>(source, out);
    else shrink<float>(source, out);
    return out;
}

}  // namespace qf::imaging
