#pragma once
// The render chain's one-entry cache of tone cubes: equal keys reuse the cube
// built last, another key builds a new one and replaces it.
//
// Builds run outside the lock. Callers asking for the key being built wait
// for that build instead of starting another; a caller with a different key
// never waits behind someone else's build: it builds its own cube at once.
// (Each editor and headless mode owns its own Pipeline, so a batch building
// cubes for other photos does not touch the editor's cache at all.)
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/render/ColorLUT.h"
#include "recipe/LUTKey.h"

namespace qf {

class CubeCache {
public:
    using Builder = std::function<CubeData(const LUTKey&)>;

    // `builder` makes a cube for a key (ColorLUT::build unless a test gives another).
    explicit CubeCache(Builder builder = &ColorLUT::build);

    // The cube for the key: cached, being built by another caller, or built now.
    CubeData get(const LUTKey& key);

    // How many cubes this cache has built (tests, benchmarks).
    int builds() const;

private:
    struct Pending {
        LUTKey key;
        std::shared_future<CubeData> result;
    };

    Builder builder_;
    mutable std::mutex mutex_;
    std::optional<LUTKey> key_;
    CubeData data_;
    unsigned long long stored_ = 0;  // request number of the stored cube
    unsigned long long requests_ = 0;
    std::vector<std::shared_ptr<Pending>> pending_;
    int builds_ = 0;
};

}  // namespace qf
