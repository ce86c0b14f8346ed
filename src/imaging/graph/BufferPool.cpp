#include "imaging/graph/BufferPool.h"

#include "imaging/HugePages.h"
#include "imaging/graph/PageRecycler.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace qf::imaging::detail {

namespace {

// Blocks below this size come from malloc's own arenas quickly enough.
constexpr std::size_t kPooledMinimum = 1u << 20;

// Frame-sized pages kept after the last render ends go back to the system
// once no render has started for this long. The previews of a slider being
// dragged follow one another closer than that and keep using them, and so
// do an export's renders after the detections between them (half a second
// at 24 and 48 megapixels): given back in that gap, the same pages came back
// fresh for the chain's first renders, each cleared by the kernel again
// (70-160 MB of a portrait or garment export), while the export's peak,
// reached later when its renders hold those pages anyway, stays as it was.
constexpr auto kIdleKeep = std::chrono::seconds(1);

struct Pool {
    std::mutex lock;
    // Blocks below frame size, by size in bytes.
    std::multimap<std::size_t, float*> free;
    std::size_t kept = 0;
    // Frame-sized blocks: their pages are handed from block to block.
    PageRecycler pages;
    // Between renders, what is kept stays within this.
    std::size_t limit = 0;
    int renders = 0;  // running now
    // Gives the kept frame-sized pages back after kIdleKeep without renders.
    std::condition_variable idle;
    std::chrono::steady_clock::time_point idleSince;
    bool reaper = false;

    Pool() {
        long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        std::size_t ram = pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : (4ull << 30);
        // Room for the intermediates of a preview render or two. A full-size
        // render's frame-sized blocks beyond that go back to the system when
        // it ends: kept, they would sit beside whatever the process does
        // next, and a fresh block costs little beside the seconds such a
        // render takes.
        limit = std::min<std::size_t>(ram / 8, 512ull << 20);
    }
    ~Pool() {
        for (auto& [size, p] : free) std::free(p);
    }

    void dropLargest() {
        auto last = std::prev(free.end());
        kept -= last->first;
        std::free(last->second);
        free.erase(last);
    }

    // With no render running, down to the limit: the frame-sized pages
    // first, largest stretches first.
    void trimIdle() {
        if (renders > 0) return;
        pages.trimTo(limit > kept ? limit - kept : 0);
        while (kept + pages.kept() > limit && !free.empty()) dropLargest();
        if (pages.kept() == 0) return;
        idleSince = std::chrono::steady_clock::now();
        if (!reaper) {
            reaper = true;
            try {
                std::thread([this] { reap(); }).detach();
            } catch (const std::system_error&) {
                reaper = false;  // kept until a render takes them or the next render ends
            }
        }
        idle.notify_one();
    }

    void reap() {
        std::unique_lock hold(lock);
        for (;;) {
            if (renders > 0 || pages.kept() == 0) {
                idle.wait(hold);
                continue;
            }
            const auto due = idleSince + kIdleKeep;
            if (std::chrono::steady_clock::now() < due) {
                idle.wait_until(hold, due);
                continue;
            }
            pages.trimTo(0);
        }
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
    if (bytes >= kHugePageWorthy) {
        // Kept while a render runs, up to the limit: every page a render
        // frees is used again before it faults in a fresh one, so what it
        // maps never passes the most its blocks hold at once, and what sits
        // unused beside memory of other kinds (a step's own working copies)
        // stays within the limit.
        pl.pages.give(p, bytes);
        pl.pages.trimTo(pl.limit);
        pl.trimIdle();
        return;
    }
    if (bytes > pl.limit) {
        std::free(p);
        return;
    }
    // Make room by dropping the largest kept blocks first.
    while (pl.kept + bytes > pl.limit && !pl.free.empty()) pl.dropLargest();
    pl.free.emplace(bytes, p);
    pl.kept += bytes;
}

PooledFloats acquireFloats(std::size_t floats) {
    std::size_t bytes = roundedBytes(std::max<std::size_t>(floats, 16));
    if (bytes >= kHugePageWorthy) {
        Pool& pl = pool();
        std::lock_guard lock(pl.lock);
        void* p = pl.pages.take(bytes);
        if (!p) throw std::bad_alloc();
        return PooledFloats(static_cast<float*>(p), PoolDeleter{bytes});
    }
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
        // A new block comes in place of kept ones of other sizes, as much as
        // it takes: a render asking for sizes the pool does not hold
        // (hundreds of heal masks) would otherwise hold the pool's whole
        // allowance beside its own blocks.
        for (std::size_t dropped = 0; dropped < bytes && !pl.free.empty();) {
            dropped += std::prev(pl.free.end())->first;
            pl.dropLargest();
        }
    }
    void* p = std::aligned_alloc(64, bytes);
    if (!p) throw std::bad_alloc();
    return PooledFloats(static_cast<float*>(p), PoolDeleter{bytes});
}

void* takeFramePages(std::size_t bytes, bool zeroed) {
    Pool& pl = pool();
    std::size_t reused = 0;
    void* p = nullptr;
    {
        std::lock_guard lock(pl.lock);
        p = pl.pages.take(bytes, &reused);
    }
    if (!p) throw std::bad_alloc();
    auto* b = static_cast<std::uint8_t*>(p);
    reused = std::min(reused, bytes);
    // Outside the lock: both run on all cores, and a render's own threads
    // may be among those waiting for them.
    if (zeroed) clearInParallel(b, reused);
    prefaultInParallel(b + reused, bytes - reused);
    return p;
}

void giveFramePages(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    Pool& pl = pool();
    std::lock_guard lock(pl.lock);
    // A bitmap lives beside memory the pool never sees (a step's own working
    // copies, the detections'), often past the render that made it: kept as
    // well, its pages would sit idle beside those and raise the peak (by
    // hundreds of megabytes in a restoring render). The pool keeps as much
    // as before, its largest stretches going back first.
    const std::size_t kept = pl.pages.kept();
    pl.pages.give(p, bytes);
    pl.pages.trimTo(kept);
}

std::size_t keptFramePages() {
    Pool& pl = pool();
    std::lock_guard lock(pl.lock);
    return pl.pages.kept();
}

RenderPoolScope::RenderPoolScope() {
    Pool& pl = pool();
    std::lock_guard lock(pl.lock);
    ++pl.renders;
    // What earlier renders left (an export's preview-size copies, a few
    // hundred megabytes) is kept: the render's first blocks are made of it.
    // Given back, the same bytes came back as fresh pages the kernel clears
    // on first touch (on a virtual machine the most costly part of a large
    // render's memory), while the peak stays that of the render's own blocks.
}

RenderPoolScope::~RenderPoolScope() {
    Pool& pl = pool();
    std::lock_guard lock(pl.lock);
    --pl.renders;
    pl.trimIdle();
}

}  // namespace qf::imaging::detail
