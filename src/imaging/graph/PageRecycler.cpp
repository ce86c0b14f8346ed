#include "imaging/graph/PageRecycler.h"

#include <sys/mman.h>

#include <algorithm>
#include <iterator>

#include "imaging/HugePages.h"

namespace qf::imaging::detail {

namespace {

// Fresh pages at `at`, in place of whatever was mapped there.
bool mapFreshAt(std::uintptr_t at, std::size_t bytes) {
    void* p = ::mmap(reinterpret_cast<void*>(at), bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                     -1, 0);
    if (p == MAP_FAILED) return false;
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return true;
}

}  // namespace

std::size_t PageRecycler::rounded(std::size_t bytes) {
    return std::max(kHugePage, (bytes + kHugePage - 1) & ~(kHugePage - 1));
}

void* PageRecycler::take(std::size_t bytes, std::size_t* reused) {
    const std::size_t n = rounded(bytes);
    std::size_t own = 0;
    if (!reused) reused = &own;
    // The smallest kept piece that holds the block: cut from its front.
    if (auto it = free_.lower_bound(n); it != free_.end()) {
        const std::size_t size = it->first;
        const std::uintptr_t at = it->second;
        free_.erase(it);
        kept_ -= size;
        if (size > n) {
            free_.emplace(size - n, at + n);
            kept_ += size - n;
        }
        *reused = n;
        return reinterpret_cast<void*>(at);
    }
    return gather(n, *reused);
}

void* PageRecycler::gather(std::size_t n, std::size_t& reused) {
    reused = 0;
    // An address range on a 2 MB boundary; what is not moved into it below
    // is faulted in fresh on first touch.
    void* raw = ::mmap(nullptr, n + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t a = (r + kHugePage - 1) & ~(kHugePage - 1);
    if (a > r) ::munmap(raw, a - r);
    if (r + kHugePage > a) ::munmap(reinterpret_cast<void*>(a + n), r + kHugePage - a);
    ::madvise(reinterpret_cast<void*>(a), n, MADV_HUGEPAGE);
    std::vector<Piece> pieces;
    std::size_t done = 0;
    while (done < n && !free_.empty()) {
        const auto last = std::prev(free_.end());
        const std::size_t size = last->first;
        const std::uintptr_t at = last->second;
        free_.erase(last);
        kept_ -= size;
        const std::size_t use = std::min(size, n - done);
        if (size > use) {
            free_.emplace(size - use, at + use);
            kept_ += size - use;
        }
        void* moved = ::mremap(reinterpret_cast<void*>(at), use, use, MREMAP_MAYMOVE | MREMAP_FIXED,
                               reinterpret_cast<void*>(a + done));
        const bool movedIn = moved != MAP_FAILED;
        if (!movedIn) {
            // The destination may be gone already: map it afresh, and let
            // the piece go.
            ::munmap(reinterpret_cast<void*>(at), use);
            if (!mapFreshAt(a + done, use)) {
                reused = 0;
                ::munmap(reinterpret_cast<void*>(a), n);
                for (const Piece& p : pieces) ::munmap(reinterpret_cast<void*>(p.at), p.bytes);
                return nullptr;
            }
        }
        // Every kept page lies in the front up to the last piece moved in
        // (one mapped afresh between two moved ones counts in it too).
        if (movedIn) reused = done + use;
        pieces.push_back({a + done, use});
        done += use;
    }
    if (done < n && !pieces.empty()) pieces.push_back({a + done, n - done});
    if (pieces.size() > 1) gathered_[a] = std::move(pieces);
    return reinterpret_cast<void*>(a);
}

void PageRecycler::give(void* p, std::size_t bytes) {
    if (!p) return;
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    const std::size_t n = rounded(bytes);
    if (auto g = gathered_.find(a); g != gathered_.end()) {
        for (const Piece& piece : g->second) free_.emplace(piece.bytes, piece.at);
        gathered_.erase(g);
    } else {
        free_.emplace(n, a);
    }
    kept_ += n;
}

void PageRecycler::trimTo(std::size_t bytes) {
    while (kept_ > bytes && !free_.empty()) {
        const auto last = std::prev(free_.end());
        const std::size_t size = last->first;
        const std::uintptr_t at = last->second;
        free_.erase(last);
        kept_ -= size;
        // Only as much of the last piece as the bound asks.
        const std::size_t keep = bytes > kept_ ? std::min(size, (bytes - kept_) & ~(kHugePage - 1)) : 0;
        ::munmap(reinterpret_cast<void*>(at + keep), size - keep);
        if (keep > 0) {
            free_.emplace(keep, at);
            kept_ += keep;
        }
    }
}

}  // namespace qf::imaging::detail
