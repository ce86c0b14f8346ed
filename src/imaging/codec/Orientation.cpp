/*
 * Turns or mirrors a bitmap by computing, for each output pixel, which stored pixel belongs there.
 * applyOrientation sizes the output and picks a copy loop by pixel size alone, so samples are
 * moved as raw bytes and never interpreted. Input and output are separate buffers, and each output
 * pixel is written once, so tiles can run in parallel without locks.
 */
#include "imaging/codec/Orientation.h"

#include <tbb/blocked_range2d.h>
#include <tbb/parallel_for.h>

#include <cstring>

namespace qf::imaging {
namespace {

// A bare byte array has no padding and alignment 1, so the packed pixel buffers can be indexed as
// arrays of it.
template <std::size_t N>
struct Pixel {
    std::uint8_t b[N];
};

// out(x, y) = in(sx, sy) with the source position an affine function of (x, y).
template <typename P>
void remap(const PixelBytes& in, int W, int H, Bitmap& out, int orientation) {
    const auto* src = reinterpret_cast<const P*>(in.data());
    auto* dst = reinterpret_cast<P*>(out.bytes.data());
    const int ow = out.width;
    auto body = [&](const tbb::blocked_range2d<int>& r) {
        for (int y = r.rows().begin(); y < r.rows().end(); ++y) {
            P* row = dst + std::size_t(y) * ow;
            for (int x = r.cols().begin(); x < r.cols().end(); ++x) {
                int sx = x, sy = y;
                switch (orientation) {
                    case 2: sx = W - 1 - x; break;
                    case 3: sx = W - 1 - x; sy = H - 1 - y; break;
                    case 4: sy = H - 1 - y; break;
                    case 5: sx = y; sy = x; break;
                    // For a stored 4 × 3 image the output is 3 × 4, and output (0, 0) reads stored
                    // (0, 2): the bottom-left corner moves to the top left.
                    case 6: sx = y; sy = H - 1 - x; break;
                    case 7: sx = W - 1 - y; sy = H - 1 - x; break;
                    case 8: sx = W - 1 - y; sy = x; break;
                    default: break;
                }
                row[x] = src[std::size_t(sy) * W + sx];
            }
        }
    };
    tbb::blocked_range2d<int> all(0, out.height, 64, 0, out.width, 64);
    // Below 65536 pixels the calling thread does it all: 300 × 200 is 60000, so it is not split.
    if (std::size_t(out.width) * out.height < 256 * 256) body(all);
    else tbb::parallel_for(all, body);
}

}  // namespace

// The range is tested before narrowing, so a huge value cannot wrap into 1..8.
int normalizedOrientation(long long orientation) {
    return orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
}

bool orientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

Bitmap applyOrientation(Bitmap stored, int orientation) {
    orientation = normalizedOrientation(orientation);
    if (orientation == 1 || stored.empty()) return stored;
    const int pixelBytes = stored.channels() * bytesPerSampleOf(stored.format);
    if (pixelBytes != 1 && pixelBytes != 4 && pixelBytes != 8 && pixelBytes != 16) return stored;
    const int W = stored.width, H = stored.height;
    // The pixels are taken out before the rest of the bitmap moves into the result; they stay
    // alive here as the source while the result gets its own buffer.
    PixelBytes pixels = std::move(stored.bytes);
    Bitmap out = std::move(stored);  // keeps every descriptive field
    out.width = orientationSwapsAxes(orientation) ? H : W;
    out.height = orientationSwapsAxes(orientation) ? W : H;
    // A fresh bitmap's memory is first touched on all cores: growing the
    // vector here faulted its pages in one by one (most of the time a turned
    // 24 MP preview took).
    out.bytes = std::move(Bitmap(out.width, out.height, out.format, out.encoding).bytes);
    switch (pixelBytes) {
        case 1: remap<Pixel<1>>(pixels, W, H, out, orientation); break;
        case 4: remap<Pixel<4>>(pixels, W, H, out, orientation); break;
        case 8: remap<Pixel<8>>(pixels, W, H, out, orientation); break;
        // Only 16 can arrive here, as the size check above let through just 1, 4, 8 and 16.
        default: remap<Pixel<16>>(pixels, W, H, out, orientation); break;
    }
    return out;
}

}  // namespace qf::imaging
