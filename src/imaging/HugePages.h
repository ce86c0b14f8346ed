#pragma once
// Full-frame pixel memory on 2 MB pages. A 24-megapixel float frame is
// 384 MB: on 4 KB pages its first touch costs about a hundred thousand page
// faults and as many TLB misses afterwards, which on virtual machines weighs
// more than the pixel work. The kernel backs memory with huge pages only
// where it is asked to (transparent huge pages in "madvise" mode, Debian's
// default).
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qf::imaging {

// Blocks at least this large are worth asking for.
constexpr std::size_t kHugePageWorthy = std::size_t(8) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Asks for huge pages on the whole 2 MB pages inside [p, p + bytes); call it
// before the memory is first written. Nothing happens for small blocks or
// where the kernel does not offer huge pages.
void adviseHugePages(void* p, std::size_t bytes);

// Faults [p, p + bytes) in on all cores (the kernel clearing each page is
// most of a large block's first touch); nothing for small blocks.
void prefaultInParallel(void* p, std::size_t bytes);

// Zeros written over [p, p + bytes) on all cores (pages already faulted in,
// whose contents are no longer wanted); one memset for small blocks.
void clearInParallel(void* p, std::size_t bytes);

// Uninitialised bytes, on huge pages when the block is large enough. Throws
// std::bad_alloc.
struct FreeDeleter {
    void operator()(void* p) const;
};
using ByteBlock = std::unique_ptr<std::uint8_t[], FreeDeleter>;
ByteBlock allocateBytes(std::size_t bytes);

}  // namespace qf::imaging
