#include "imaging/Bitmap.h"

#include "imaging/HugePages.h"
#include "imaging/Parallel.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace qf::imaging {

namespace {

void prefaultInParallel(void* p, std::size_t bytes) {
    if (bytes < kHugePageWorthy) return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p) & ~(kHugePage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    constexpr std::uintptr_t kChunk = 8 * kHugePage;
    const int chunks = static_cast<int>((end - begin + kChunk - 1) / kChunk);
    parallelFor(0, chunks, 1, [&](int c0, int c1) {
        for (int c = c0; c < c1; ++c) {
            const std::uintptr_t a = std::max(begin + kChunk * c, reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095));
            const std::uintptr_t b = std::min(begin + kChunk * (c + 1), end);
            // Only a hint: where the kernel cannot, the zeros fault the pages in.
            if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
        }
    });
}

}  // namespace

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
