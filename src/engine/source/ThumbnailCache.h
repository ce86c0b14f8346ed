#pragma once
// An in-memory cache of thumbnails keyed by a photo's file path, safe to use
// from several threads. It evicts on its own: the least recently used entry
// goes first when the count limit is passed, and also when the pixels held
// pass a memory budget (3000 thumbnails of 360 pixels could otherwise hold a
// gigabyte). An evicted
// thumbnail is simply read or rendered again.
#include <QHash>
#include <QImage>
#include <QString>

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace qf {

class ThumbnailCache {
public:
    static constexpr std::size_t defaultCountLimit = 3000;
    static constexpr std::size_t defaultByteLimit = std::size_t(512) << 20;

    // A limit of 0 is no limit.
    explicit ThumbnailCache(std::size_t countLimit = defaultCountLimit, std::size_t byteLimit = defaultByteLimit);
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The cached thumbnail (and it becomes the most recently used), or nothing.
    std::optional<QImage> object(const QString& key);
    // Stores a thumbnail; a null image stores nothing.
    void setObject(const QString& key, const QImage& image);
    void removeObject(const QString& key);
    void removeAll();
    std::size_t count() const;

private:
    using Entry = std::pair<QString, QImage>;
    void evictLocked();

    const std::size_t countLimit_;
    const std::size_t byteLimit_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;  // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace qf
