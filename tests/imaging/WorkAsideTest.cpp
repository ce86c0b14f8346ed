#include <gtest/gtest.h>

#include <thread>

#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Image.h"
#include "imaging/WorkAside.h"

namespace qf::imaging {
namespace {

// A render made on the work's own thread that fails for want of memory is
// told where the result is taken, once per taking thread; one that succeeds
// tells nothing.
TEST(WorkAside, ARenderThatRanOutOfMemoryOnItsThreadCountsWhereItsResultIsTaken) {
    const Context context;
    // A blur holds buffers of its own: under a tiny cap it cannot be made.
    const Image frame = filters::gaussianBlur(
                            Image::constantColor({0.5f, 0.25f, 1, 1}).cropped({0, 0, 512, 512}).clampedToExtent(), 8)
                            .cropped({0, 0, 512, 512});
    const auto renders = [&] { return context.render(frame, frame.extent(), PixelFormat::RGBAf).has_value(); };
    for (const bool capped : {false, true}) {
        SCOPED_TRACE(capped ? "capped" : "free");
        std::optional<Context::MemoryCap> cap;
        if (capped) cap.emplace(4096);
        const WorkAside<bool> work(renders);
        const MemoryShortfall here;
        EXPECT_EQ(work.get(), !capped);
        EXPECT_EQ(here.happened(), capped);
        bool there = false;
        std::thread([&] {
            const MemoryShortfall other;
            work.get();
            there = other.happened();
        }).join();
        EXPECT_EQ(there, capped);
    }
}

}  // namespace
}  // namespace qf::imaging
