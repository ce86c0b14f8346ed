/*
 * Keeps thumbnails in a list ordered by use, with a hash from key to list position so that
 * finding, refreshing and removing an entry need no walk. List, hash and byte total must change
 * together, under the one mutex; evictLocked() takes no lock itself and relies on its caller
 * holding it.
 */
#include "engine/source/ThumbnailCache.h"

namespace qf {
namespace {

std::size_t bytesOf(const QImage& image) { return std::size_t(image.sizeInBytes()); }

}  // namespace

ThumbnailCache::ThumbnailCache(std::size_t countLimit, std::size_t byteLimit)
    : countLimit_(countLimit), byteLimit_(byteLimit) {}

std::optional<QImage> ThumbnailCache::object(const QString& key) {
    std::lock_guard guard(mutex_);
    auto it = index_.constFind(key);
    if (it == index_.constEnd()) return std::nullopt;
    // Splicing relinks the node without copying it, and the iterator stored in index_ stays valid.
    order_.splice(order_.begin(), order_, it.value());
    return order_.front().second;
}

void ThumbnailCache::setObject(const QString& key, const QImage& image) {
    if (image.isNull()) return;
    std::lock_guard guard(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
        // The old image's size is taken off before its node is erased; otherwise replacing a
        // thumbnail would count both.
        bytes_ -= bytesOf(it.value()->second);
        order_.erase(it.value());
        index_.erase(it);
    }
    order_.emplace_front(key, image);
    index_.insert(key, order_.begin());
    bytes_ += bytesOf(image);
    evictLocked();
}

void ThumbnailCache::removeObject(const QString& key) {
    std::lock_guard guard(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
        bytes_ -= bytesOf(it.value()->second);
        order_.erase(it.value());
        index_.erase(it);
    }
}

void ThumbnailCache::removeAll() {
    std::lock_guard guard(mutex_);
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

std::size_t ThumbnailCache::count() const {
    std::lock_guard guard(mutex_);
    return order_.size();
}

void ThumbnailCache::evictLocked() {
    // A limit of 0 is no limit; the newest entry always stays, however large.
    auto over = [&] {
        return (countLimit_ > 0 && order_.size() > countLimit_) || (byteLimit_ > 0 && bytes_ > byteLimit_);
    };
    // With a count limit of 2, storing A, B and C drops A, unless A was fetched after B was
    // stored, in which case B goes. The key is read from the last node before that node is popped.
    while (order_.size() > 1 && over()) {
        bytes_ -= bytesOf(order_.back().second);
        index_.remove(order_.back().first);
        order_.pop_back();
    }
}

}  // namespace qf
