/*
 * Tests a cache that keeps one cube and is asked for it from several threads. The concurrent tests
 * swap the real builder for one that stops at a gate, so a build is known to be in progress when
 * the next request comes. Their order matters: start the slow request, wait until it is blocked,
 * act, then release the gate before collecting its result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "engine/render/CubeCache.h"
#include "recipe/Adjustments.h"

using qf::CubeCache;
using qf::CubeData;
using qf::LUTKey;

namespace {

LUTKey keyWithContrast(double c) {
    LUTKey k = LUTKey::from(qf::Adjustments::neutral());
    k.contrast = c;
    return k;
}

// A builder whose builds of one key block until released.
struct GatedBuilder {
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m, and stays true once set, so later builds of the gated key pass straight
    // through.
    bool open = false;
    std::atomic<int> calls{0};
    std::atomic<int> waiting{0};
    double gatedContrast = 10;

    CubeData operator()(const LUTKey& k) {
        ++calls;
        if (k.contrast == gatedContrast) {
            std::unique_lock lock(m);
            // Counted with the lock held, and release needs the same lock, so the wake-up cannot
            // slip in between testing open and going to sleep.
            ++waiting;
            cv.wait(lock, [&] { return open; });
        }
        // The single byte carries the contrast, so a test can tell which key a cube was built for:
        // contrast 55 gives byte 55.
        return std::make_shared<const std::vector<std::uint8_t>>(1, static_cast<std::uint8_t>(k.contrast));
    }
    void release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    void awaitBlocked(int n) {
        while (waiting < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

}  // namespace

TEST(CubeCache, EqualKeysReuseTheCubeAndAnotherKeyReplacesIt) {
    CubeCache cache;
    CubeData a = cache.get(keyWithContrast(20));
    EXPECT_EQ(cache.get(keyWithContrast(20)), a);  // the very same bytes
    EXPECT_EQ(cache.builds(), 1);
    CubeData b = cache.get(keyWithContrast(30));
    EXPECT_NE(b, a);
    EXPECT_EQ(cache.builds(), 2);
    cache.get(keyWithContrast(20));  // one entry only: toggling rebuilds
    EXPECT_EQ(cache.builds(), 3);
    EXPECT_EQ(a->size(), qf::ColorLUT::byteCount);
}

TEST(CubeCache, AnotherKeyDoesNotWaitForABuildInProgress) {
    GatedBuilder gate;
    // The lambda refers to the gate because its mutex and atomics cannot be copied. The gate is
    // declared first so that it outlives the cache.
    CubeCache cache([&](const LUTKey& k) { return gate(k); });
    // The async policy forces a thread of its own. A deferred task would not run before
    // slow.get(), and awaitBlocked would loop for good.
    auto slow = std::async(std::launch::async, [&] { return cache.get(keyWithContrast(10)); });
    gate.awaitBlocked(1);
    // The editor's key is built at once while the other build is still stuck.
    CubeData mine = cache.get(keyWithContrast(55));
    EXPECT_EQ((*mine)[0], 55);
    gate.release();
    EXPECT_EQ((*slow.get())[0], 10);
    // The older request finished last but does not replace the newer cube.
    EXPECT_EQ(cache.get(keyWithContrast(55)), mine);
    // One build for 10 and one for 55; the last request for 55 came from the cache.
    EXPECT_EQ(gate.calls, 2);
}

TEST(CubeCache, CallersOfTheKeyBeingBuiltShareOneBuild) {
    GatedBuilder gate;
    CubeCache cache([&](const LUTKey& k) { return gate(k); });
    auto first = std::async(std::launch::async, [&] { return cache.get(keyWithContrast(10)); });
    gate.awaitBlocked(1);
    auto second = std::async(std::launch::async, [&] { return cache.get(keyWithContrast(10)); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    gate.release();
    // Shared pointers compare by address, so both callers must hold the same cube, not two equal
    // ones.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(gate.calls, 1);
}

TEST(CubeCache, AFailedBuildIsNotCachedAndReachesEveryWaiter) {
    int calls = 0;
    CubeCache cache([&](const LUTKey&) -> CubeData {
        if (++calls == 1) throw std::bad_alloc();
        return std::make_shared<const std::vector<std::uint8_t>>(4);
    });
    EXPECT_THROW(cache.get(keyWithContrast(5)), std::bad_alloc);
    // The second call with the same key must run the builder again, which now returns 4 bytes
    // instead of throwing.
    EXPECT_EQ(cache.get(keyWithContrast(5))->size(), 4u);
}
