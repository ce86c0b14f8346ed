/*
 * Keeps the latest cube and lets threads asking for the same key share one build. The mutex guards
 * the stored cube, the pending list and the counters, but is released while building, so different
 * keys can build at once.
 */
#include "engine/render/CubeCache.h"

#include <algorithm>

namespace qf {

CubeCache::CubeCache(Builder builder) : builder_(std::move(builder)) {}

CubeData CubeCache::get(const LUTKey& key) {
    std::unique_lock lock(mutex_);
    if (key_ && *key_ == key) return data_;
    for (const auto& p : pending_) {
        if (p->key == key) {
            std::shared_future<CubeData> result = p->result;
            // Unlocks before waiting, because the building thread needs the mutex to finish.
            lock.unlock();
            return result.get();
        }
    }
    std::promise<CubeData> promise;
    auto pending = std::make_shared<Pending>(Pending{key, promise.get_future().share()});
    pending_.push_back(pending);
    const unsigned long long request = ++requests_;
    lock.unlock();

    CubeData data;
    try {
        data = builder_(key);
    } catch (...) {
        lock.lock();
        // Removing the entry lets a later call try again; threads already waiting receive the same
        // exception.
        std::erase(pending_, pending);
        lock.unlock();
        promise.set_exception(std::current_exception());
        throw;
    }

    lock.lock();
    ++builds_;
    std::erase(pending_, pending);
    // A slower build of an older request must not replace a newer cube.
    if (request > stored_) {
        key_ = key;
        data_ = data;
        stored_ = request;
    }
    lock.unlock();
    promise.set_value(data);
    return data;
}

int CubeCache::builds() const {
    std::lock_guard lock(mutex_);
    return builds_;
}

}  // namespace qf
