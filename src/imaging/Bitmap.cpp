/*
 * Sizes and allocates the storage behind Bitmap. Blocks of kHugePageWorthy bytes or more come from
 * the frame page functions and smaller ones from the C heap; both ways of making a sized Bitmap
 * check the dimensions before allocating.
 */
#include "imaging/Bitmap.h"

#include <cstdlib>
#include <new>

#include "imaging/graph/BufferPool.h"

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

void* allocatePixelBytes(std::size_t bytes, bool zeroed) {
    if (bytes >= kHugePageWorthy) return detail::takeFramePages(bytes, zeroed);
    // malloc(0) may return null, which would be mistaken for running out of memory below.
    const std::size_t n = std::max<std::size_t>(bytes, 1);
    void* p = zeroed ? std::calloc(n, 1) : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}

void freePixelBytes(void* p, std::size_t bytes) noexcept {
    // The size alone picks the branch, so bytes must be the count the block was allocated with.
    if (bytes >= kHugePageWorthy) detail::giveFramePages(p, bytes);
    else std::free(p);
}

namespace {

void checkSize(int w, int h) {
    // Widened before multiplying: 70,000 x 70,000 is 4.9 billion, which would overflow an int but
    // is correctly refused here.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > Bitmap::maxPixels)
        throw BitmapTooLarge("bitmap size out of range: " + std::to_string(w) + "x" + std::to_string(h));
}

}  // namespace

Bitmap::Bitmap(int w, int h, PixelFormat f, Encoding e) : width(w), height(h), format(f), encoding(e) {
    checkSize(w, h);
    // Zeros from clearing the block alone (see PixelAllocator).
    bytes.resize(rowBytes() * static_cast<std::size_t>(h));
}

Bitmap Bitmap::toBeWritten(int w, int h, PixelFormat f, Encoding e) {
    checkSize(w, h);
    Bitmap b;
    // Set before the next line, because rowBytes() is computed from width and format.
    b.width = w, b.height = h, b.format = f, b.encoding = e;
    b.bytes = PixelBytes::toBeWritten(b.rowBytes() * static_cast<std::size_t>(h));
    return b;
}

}  // namespace qf::imaging
