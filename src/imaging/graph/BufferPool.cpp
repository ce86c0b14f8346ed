#include "imaging/graph/BufferPool.h"

#include "imaging/HugePages.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>

namespace qf::imaging::detail {

namespace {

// Blocks below this size come from malloc's own arenas quickly enough.
constexpr std::size_t kPooledMinimum = 1u << 20;

struct Pool {
    std::mutex lock;
    std::multimap<std::size_t, float*> free;  // by size in bytes
    std::size_t kept = 0;
    std::size_t limit = 0;

    Pool() {
        long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        std::size_t ram = pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : (4ull << 30);
        // Room for the intermediates of a preview render or two. A full-size
        // render's frame-sized blocks beyond that go back to the system: kept,
        // they sit beside the next full-size render's own blocks of other
        // sizes (a recipe whose chain renders part of itself on the way adds
        // them to its peak), and a fresh block costs little beside the
        // seconds such a render takes.
        limit = std::min<std::size_t>(ram / 8, 512ull << 20);
    }
    ~Pool() {
        for (auto& [size, p] : free) std::free(p);
    }
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: renders may still run at exit
    return *p;
}

std::size_t roundedBytes(std::size_t floats) {
    std::size_t bytes = floats * sizeof(float);
    return (bytes + 4095) & ~std::size_t(4095);
}

}  // namespace

void PoolDeleter::operator()(float* p) const {
    if (!p) return;
    if (bytes < kPooledMinimum) {
        std::free(p);
        return;
    }
    Pool& pl = pool();
    std::lock_guard lock(pl.lock);
    if (bytes > pl.limit) {
        std::free(p);
        return;
    }
    // Make room by dropping the largest kept blocks first.
    while (pl.kept + bytes > pl.limit && !pl.free.empty()) {
        auto last = std::prev(pl.free.end());
        pl.kept -= last->first;
        std::free(last->second);
        pl.free.erase(last);
    }
    pl.free.emplace(bytes, p);
    pl.kept += bytes;
}

PooledFloats acquireFloats(std::size_t floats) {
    std::size_t bytes = roundedBytes(std::max<std::size_t>(floats, 16));
    if (bytes >= kPooledMinimum) {
        Pool& pl = pool();
        std::lock_guard lock(pl.lock);
        auto it = pl.free.lower_bound(bytes);
        // Take a kept block when it is not wastefully larger.
        if (it != pl.free.end() && it->first <= bytes + bytes / 4) {
            std::size_t size = it->first;
            float* p = it->second;
            pl.kept -= size;
            pl.free.erase(it);
            return PooledFloats(p, PoolDeleter{size});
        }
        // Frame-sized blocks too small for this one (a frame without the
        // margins this one has): the renders now ask for larger ones, and
        // holding them beside the new block only adds to the peak.
        if (bytes >= kHugePageWorthy)
            for (auto k = pl.free.lower_bound(kHugePageWorthy); k != pl.free.end() && k->first < bytes;) {
                pl.kept -= k->first;
                std::free(k->second);
                k = pl.free.erase(k);
            }
        // A new block comes in place of kept ones of other sizes, as much as
        // it takes: a render asking for sizes the pool does not hold (a full
        // render after the chain rendered parts of itself while being built,
        // hundreds of heal masks) would otherwise hold the pool's whole
        // allowance beside its own blocks.
        for (std::size_t dropped = 0; dropped < bytes && !pl.free.empty();) {
            auto last = std::prev(pl.free.end());
            dropped += last->first;
            pl.kept -= last->first;
            std::free(last->second);
            pl.free.erase(last);
        }
    }
    // Frame-sized blocks start on a huge page and ask for huge pages.
    const bool huge = bytes >= kHugePageWorthy;
    if (huge) bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(huge ? kHugePage : 64, bytes);
    if (!p) throw std::bad_alloc();
    if (huge) adviseHugePages(p, bytes);
    return PooledFloats(static_cast<float*>(p), PoolDeleter{bytes});
}

}  // namespace qf::imaging::detail
