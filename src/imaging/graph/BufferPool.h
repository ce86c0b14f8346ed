#pragma once
// Float pixel memory for render intermediates. Blocks a render frees are
// handed to its next ones (frame-sized blocks of any size, from the pages
// freed: a fresh 60 MB block costs ~10 ms of the kernel clearing pages, a
// reused one nothing), and up to a limit to the next render. The lock is
// held only to pick or return a block, never while pixels are computed.
#include <cstddef>
#include <memory>

namespace qf::imaging::detail {

struct PoolDeleter {
    std::size_t bytes = 0;
    void operator()(float* p) const;
};
using PooledFloats = std::unique_ptr<float[], PoolDeleter>;

// At least `floats` floats, 64-byte aligned, contents undefined. Throws
// std::bad_alloc when memory is exhausted.
PooledFloats acquireFloats(std::size_t floats);

// Frame-sized memory for other pixels (bitmaps), `bytes` at least
// kHugePageWorthy, made of the pages the render's blocks left: a bitmap a
// render writes whole needs no fresh page while freed ones are kept.
// `zeroed` clears what comes from kept pages (on all cores); fresh pages are
// faulted in on all cores either way. Throws std::bad_alloc.
void* takeFramePages(std::size_t bytes, bool zeroed);
// A block from takeFramePages, or any block of whole 2 MB pages on a 2 MB
// boundary mapped on its own, with the size asked for. What the pool keeps
// does not grow by it.
void giveFramePages(void* p, std::size_t bytes) noexcept;

// Frame-sized bytes kept mapped for later blocks, in no block now.
std::size_t keptFramePages();

// Held over a render: the frame-sized pages its blocks free are kept for its
// next blocks until the last running render ends, then given back down to
// the limit between renders (and after a moment without renders, to none);
// a render's first blocks are made of what earlier ones left.
struct RenderPoolScope {
    RenderPoolScope();
    ~RenderPoolScope();
    RenderPoolScope(const RenderPoolScope&) = delete;
    RenderPoolScope& operator=(const RenderPoolScope&) = delete;
};

}  // namespace qf::imaging::detail
