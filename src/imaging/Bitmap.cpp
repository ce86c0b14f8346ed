#include "imaging/Bitmap.h"

#include "imaging/HugePages.h"

namespace qf::imaging {

int channelsOf(PixelFormat f) { return f == PixelFormat::Gray8 ? 1 : 4; }

int bytesPerSampleOf(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA8:
        case PixelFormat::Gray8: return 1;
        case PixelFormat::RGBA16:
        case PixelFormat::RGBAh: return 2;
        case PixelFormat::RGBAf: return 4;
    }
    return 1;
}

Bitmap::Bitmap(int w, int h, PixelFormat f, Encoding e) : width(w), height(h), format(f), encoding(e) {
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > maxPixels)
        throw BitmapTooLarge("bitmap size out of range: " + std::to_string(w) + "x" + std::to_string(h));
    const std::size_t size = rowBytes() * static_cast<std::size_t>(h);
    // Reserved first, so the zeros below already land on huge pages, and a
    // frame's first touch (page faults, the kernel clearing each page) spread
    // over the cores: the zeros themselves are then written at memory speed.
    bytes.reserve(size);
    adviseHugePages(bytes.data(), size);
    prefaultInParallel(bytes.data(), size);
    bytes.assign(size, 0);
}

}  // namespace qf::imaging
