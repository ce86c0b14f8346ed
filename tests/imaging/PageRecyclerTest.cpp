// Frame-sized blocks are made of the pages earlier blocks freed, cut from one
// or gathered from several: every live block keeps its own pages (none
// shared with another, none missing), the pages mapped never pass the most
// the live blocks held at once, and a block made only of freed pages is not
// faulted in again. The render pool keeps them only while renders run, or
// for the next preview, and never beside a full-size render. Frame-sized
// bitmaps are made of the same pages, and add none of theirs.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/PageRecycler.h"

using namespace qf::imaging;
using namespace qf::imaging::detail;

namespace {

constexpr std::size_t MB = std::size_t(1) << 20;

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Pages faulted in by writing a block that was fresh memory would be. Under
// AddressSanitizer, pages moved to new addresses bring its shadow memory of
// those addresses, faulted in for the first time, so there the count says
// nothing of the block's own pages.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kFaultsOfReusedPages = 1L << 30;
#else
constexpr long kFaultsOfReusedPages = 4;
#endif

// A step: take a block of `mb` megabytes under the name `id`, or (mb == 0)
// give the block named `id` back.
struct Step {
    int id;
    std::size_t mb;
};

struct Script {
    const char* name;
    std::vector<Step> steps;
};

}  // namespace

TEST(PageRecycler, LiveBlocksKeepTheirOwnPagesAndMappedMemoryStaysAtTheMostHeld) {
    const Script scripts[] = {
        {"cut from a larger freed block", {{1, 40}, {1, 0}, {2, 10}, {3, 30}, {2, 0}, {3, 0}, {4, 40}}},
        {"gathered from many", {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4},
                                {1, 0}, {3, 0}, {5, 0}, {7, 0}, {9, 16}, {2, 0}, {4, 0}, {6, 0},
                                {8, 0}, {10, 32}}},
        {"grown past what is kept", {{1, 10}, {1, 0}, {2, 30}, {3, 6}, {2, 0}, {4, 12}, {5, 20}}},
        {"a gathered block gathered again",
         {{1, 6}, {2, 10}, {3, 14}, {1, 0}, {2, 0}, {4, 30}, {3, 0}, {4, 0}, {5, 44}, {6, 2}, {5, 0}, {7, 46}}},
        {"sizes between whole pages", {{1, 9}, {2, 11}, {1, 0}, {3, 5}, {2, 0}, {4, 17}, {3, 0}, {4, 0}, {5, 21}}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        PageRecycler pages;
        std::map<int, std::pair<std::uint8_t*, std::size_t>> live;
        std::size_t held = 0, mostHeld = 0;
        for (const Step& step : s.steps) {
            if (step.mb > 0) {
                const std::size_t bytes = step.mb * MB - 4096 * (step.id % 3);  // not always whole pages
                auto* p = static_cast<std::uint8_t*>(pages.take(bytes));
                ASSERT_NE(p, nullptr);
                std::memset(p, step.id, bytes);
                live[step.id] = {p, bytes};
                held += PageRecycler::rounded(bytes);
                mostHeld = std::max(mostHeld, held);
            } else {
                auto [p, bytes] = live.at(step.id);
                pages.give(p, bytes);
                live.erase(step.id);
                held -= PageRecycler::rounded(bytes);
            }
            for (const auto& [id, block] : live) {
                const auto [p, bytes] = block;
                for (std::size_t at = 0; at < bytes; at += 4096) ASSERT_EQ(p[at], id) << "block " << id << " at " << at;
                ASSERT_EQ(p[bytes - 1], id);
            }
            EXPECT_LE(held + pages.kept(), mostHeld);
        }
        for (const auto& [id, block] : live) pages.give(block.first, block.second);
        pages.trimTo(0);
        EXPECT_EQ(pages.kept(), 0u);
    }
}

TEST(PageRecycler, BlocksOfFreedPagesAreNotFaultedInAgain) {
    PageRecycler pages;
    std::vector<std::pair<void*, std::size_t>> parts;
    for (std::size_t mb : {8, 12, 20, 8}) {
        void* p = pages.take(mb * MB);
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, mb * MB);
        parts.push_back({p, mb * MB});
    }
    for (int i = 0; i < 3; ++i) pages.give(parts[i].first, parts[i].second);
    // Gathered from the first three; with the fourth, gathered again from
    // its pieces; then cut from what that leaves.
    for (std::size_t mb : {40, 48, 16}) {
        SCOPED_TRACE(mb);
        const long before = minorFaults();
        void* p = pages.take(mb * MB);
        ASSERT_NE(p, nullptr);
        std::memset(p, 2, mb * MB);
        EXPECT_LE(minorFaults() - before, kFaultsOfReusedPages);  // not the thousands of pages, nor the 2 MB pages, of a fresh block
        pages.give(p, mb * MB);
        if (mb == 40) pages.give(parts[3].first, parts[3].second);
    }
}

TEST(RenderPool, FreedFramePagesServeTheRenderAndGoBackAfterIt) {
    constexpr std::size_t frame = 24 * MB / sizeof(float);
    {
        const RenderPoolScope preview;
        std::vector<PooledFloats> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(acquireFloats(frame));
            std::memset(blocks.back().get(), 1, frame * sizeof(float));
        }
        blocks.clear();
        EXPECT_GE(keptFramePages(), 3 * 24 * MB);
        PooledFloats again = acquireFloats(2 * frame);  // made of the freed pages
        EXPECT_LT(keptFramePages(), 2 * 24 * MB);
    }
    EXPECT_GT(keptFramePages(), 0u);  // for the next preview
    {
        // The next render (a full-size one after an export's previews) makes
        // its first block of them, faulting in no fresh page.
        const RenderPoolScope fullSize;
        const std::size_t kept = keptFramePages();
        EXPECT_GE(kept, 24 * MB);
        const long before = minorFaults();
        PooledFloats block = acquireFloats(frame);
        std::memset(block.get(), 3, frame * sizeof(float));
        EXPECT_LE(minorFaults() - before, kFaultsOfReusedPages);
    }
    // Given back once no render follows.
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (keptFramePages() > 0 && std::chrono::steady_clock::now() < give)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(keptFramePages(), 0u);
}

TEST(RenderPool, FrameBitmapsAreMadeOfThePagesOfRenderBlocks) {
    constexpr int width = 4000, height = 1000;  // 64 MB of floats
    constexpr std::size_t floats = std::size_t(width) * height * 4;
    const RenderPoolScope render;
    { const Bitmap first(width, height, PixelFormat::RGBAf); }  // starts the threads that clear (their stacks fault in)
    auto freeBlock = [] {
        PooledFloats block = acquireFloats(floats);
        std::memset(block.get(), 1, floats * sizeof(float));
    };
    // A render's output takes a freed block's pages as they are...
    freeBlock();
    long before = minorFaults();
    std::optional<Bitmap> out = Bitmap::toBeWritten(width, height, PixelFormat::RGBAf);
    std::memset(out->bytes.data(), 2, out->bytes.size());
    EXPECT_LE(minorFaults() - before, kFaultsOfReusedPages);
    // ...and its own, dropped, do not add to what is kept.
    const std::size_t kept = keptFramePages();
    out.reset();
    EXPECT_EQ(keptFramePages(), kept);
    // A bitmap that must read as zeros has them cleared, not faulted in
    // fresh: the clearing threads fault a few pages of their own, a fresh
    // block all 32 of its 2 MB pages.
    freeBlock();
    before = minorFaults();
    const Bitmap zeroed(width, height, PixelFormat::RGBAf);
    EXPECT_LE(minorFaults() - before, std::max(kFaultsOfReusedPages, 16L));
    EXPECT_TRUE(std::all_of(zeroed.bytes.begin(), zeroed.bytes.end(), [](std::uint8_t v) { return v == 0; }));
}
