/*
 * Obtains large pixel blocks from the C heap and works on them in chunks spread over the cores.
 * allocateBytes aligns a block of 8 MB or more to 2 MB and advises the kernel while the block is
 * still unwritten, so a caller can then fault it in with prefaultInParallel or simply write to it.
 * Smaller blocks are neither advised nor prefaulted, and are cleared by a plain memset.
 */
#include "imaging/HugePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/Parallel.h"

namespace qf::imaging {

void adviseHugePages(void* p, std::size_t bytes) {
    if (!p || bytes < kHugePageWorthy) return;
    // The start is rounded up and the end down, so the advice stays off memory the block shares
    // with its neighbours. With p at 3 MB and 8 MB of bytes, it covers 4 MB to 10 MB.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void prefaultInParallel(void* p, std::size_t bytes) {
    if (!p || bytes < kHugePageWorthy) return;
    // Rounded down, so that chunks meet on 2 MB borders and two threads do not fault in the same
    // huge page.
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p) & ~(kHugePage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    constexpr std::uintptr_t kChunk = 8 * kHugePage;
    const int chunks = static_cast<int>((end - begin + kChunk - 1) / kChunk);
    parallelFor(0, chunks, 1, [&](int c0, int c1) {
        for (int c = c0; c < c1; ++c) {
            // The first chunk would begin before the block; it is raised to the 4 KB page holding
            // p, because madvise needs a page-aligned start.
            const std::uintptr_t a = std::max(begin + kChunk * c, reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095));
            const std::uintptr_t b = std::min(begin + kChunk * (c + 1), end);
            // Only a hint: where the kernel cannot, the first writes fault the pages in.
            if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
        }
    });
}

void clearInParallel(void* p, std::size_t bytes) {
    if (!p || bytes == 0) return;
    auto* b = static_cast<std::uint8_t*>(p);
    if (bytes < kHugePageWorthy) {
        std::memset(b, 0, bytes);
        return;
    }
    constexpr std::size_t kChunk = 4 * kHugePage;
    const int chunks = static_cast<int>((bytes + kChunk - 1) / kChunk);
    parallelFor(0, chunks, 1, [&](int c0, int c1) {
        const std::size_t a = kChunk * std::size_t(c0), e = std::min(bytes, kChunk * std::size_t(c1));
        std::memset(b + a, 0, e - a);
    });
}

void FreeDeleter::operator()(void* p) const { std::free(p); }

ByteBlock allocateBytes(std::size_t bytes) {
    const bool huge = bytes >= kHugePageWorthy;
    // aligned_alloc is given a multiple of its alignment (9 MB becomes 10 MB). Zero bytes become
    // one, since malloc(0) may return null and would be taken for a failure below.
    const std::size_t size = huge ? (bytes + kHugePage - 1) & ~(kHugePage - 1) : std::max<std::size_t>(bytes, 1);
    void* p = huge ? std::aligned_alloc(kHugePage, size) : std::malloc(size);
    if (!p) throw std::bad_alloc();
    adviseHugePages(p, size);
    return ByteBlock(static_cast<std::uint8_t*>(p));
}

}  // namespace qf::imaging
