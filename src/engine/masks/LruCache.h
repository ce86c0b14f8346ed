#pragma once
// A small cache bounded by entry count and by bytes, dropping the entry used
// longest ago first. Several render threads share one (brush grids, background
// pictures, inpainting results): every call takes the cache's lock, held only
// around the lookup or the store, never while a value is being made.
//
// Lookups compare the stored key with `==` after a hash check, so a hash
// collision can never hand back another key's value.
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace qf {

template <typename Key, typename Value>
class LruCache {
public:
    LruCache(std::size_t maxCount, std::size_t maxBytes) : maxCount_(maxCount), maxBytes_(maxBytes) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    std::optional<Value> find(const Key& key, std::size_t hash) {
        const std::lock_guard<std::mutex> hold(lock_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->hash != hash || !(it->key == key)) continue;
            entries_.splice(entries_.begin(), entries_, it);
            return it->value;
        }
        return std::nullopt;
    }

    // Stores (or replaces) the value; one larger than the whole budget is
    // not kept.
    void insert(Key key, std::size_t hash, Value value, std::size_t bytes) {
        const std::lock_guard<std::mutex> hold(lock_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->hash == hash && it->key == key) {
                bytes_ -= it->bytes;
                entries_.erase(it);
                break;
            }
        }
        if (bytes > maxBytes_ || maxCount_ == 0) return;
        entries_.push_front({std::move(key), hash, std::move(value), bytes});
        bytes_ += bytes;
        while (entries_.size() > maxCount_ || bytes_ > maxBytes_) {
            bytes_ -= entries_.back().bytes;
            entries_.pop_back();
        }
    }

    std::size_t count() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return entries_.size();
    }
    std::size_t bytes() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return bytes_;
    }
    void clear() {
        const std::lock_guard<std::mutex> hold(lock_);
        entries_.clear();
        bytes_ = 0;
    }

private:
    struct Entry {
        Key key;
        std::size_t hash;
        Value value;
        std::size_t bytes;
    };
    const std::size_t maxCount_;
    const std::size_t maxBytes_;
    mutable std::mutex lock_;
    std::list<Entry> entries_;
    std::size_t bytes_ = 0;
};

}  // namespace qf
