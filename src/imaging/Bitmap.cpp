#include "imaging/Bitmap.h"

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
    // Zeros from the kernel's clearing alone (see PixelAllocator).
    bytes.resize(rowBytes() * static_cast<std::size_t>(h));
}

}  // namespace qf::imaging
