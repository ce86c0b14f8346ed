#pragma once
// Frame-sized blocks whose pages are handed on instead of given back. A fresh
// anonymous page is cleared by the kernel on first touch (serially, on the
// touching thread); a banded render frees and asks again for hundreds of
// megabytes per band, in sizes that seldom match. Here a freed block's pages
// stay mapped, and a new block of any size is made of them: cut from one
// that is large enough, or gathered from several by moving their page
// tables (mremap), which neither copies nor clears a byte. Only what the
// kept pages cannot cover is fresh.
//
// Blocks are whole 2 MB pages on 2 MB boundaries, so pages moved keep
// their huge-page mappings. Not thread-safe: the buffer pool's lock guards it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace qf::imaging::detail {

class PageRecycler {
public:
    PageRecycler() = default;
    PageRecycler(const PageRecycler&) = delete;
    PageRecycler& operator=(const PageRecycler&) = delete;
    ~PageRecycler() { trimTo(0); }

    // `bytes` rounded up to whole 2 MB pages.
    static std::size_t rounded(std::size_t bytes);
    // A block of rounded(bytes), contents undefined, or nullptr when no
    // memory can be mapped. `reused`, when given, receives how many bytes at
    // its front may hold kept pages (as they were); the rest is fresh (zero
    // on first touch).
    void* take(std::size_t bytes, std::size_t* reused = nullptr);
    // A block from take(), with the size asked for then; its pages are kept.
    void give(void* p, std::size_t bytes);
    // Bytes kept mapped, not in any block.
    std::size_t kept() const { return kept_; }
    // Unmaps kept pages, largest stretches first, until at most `bytes` stay.
    void trimTo(std::size_t bytes);

private:
    struct Piece {
        std::uintptr_t at = 0;
        std::size_t bytes = 0;
    };
    // A block gathered from several pieces: each lies within one mapping of
    // the kernel's, and only such a piece can be moved again in one call.
    void* gather(std::size_t bytes, std::size_t& reused);

    std::multimap<std::size_t, std::uintptr_t> free_;            // kept pieces by size
    std::map<std::uintptr_t, std::vector<Piece>> gathered_;     // blocks of several pieces
    std::size_t kept_ = 0;
};

}  // namespace qf::imaging::detail
