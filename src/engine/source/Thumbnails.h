#pragma once
// File thumbnails (the unedited photo as the file or the decoder gives it, at
// most 360 pixels on the long side, upright) for the library grid, the
// folder browser, the import dialog and the proof sheet, and the reduction of
// a rendered picture to thumbnail size. Nothing is written to disk.
//
// Thumbnails::shared() is the one process-wide loader: a cache of up to 3000
// thumbnails and the concurrent queue "quillframe.thumbs", which reads at
// most four files at a time however many requests wait.
#include <QImage>
#include <QString>

#include <QHash>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/DispatchQueue.h"
#include "engine/source/ThumbnailCache.h"

namespace qf {

class Thumbnails {
public:
    using Reader = std::function<QImage(const QString& path)>;
    using Done = std::function<void(const QImage& thumbnail)>;
    // Asked on the reading thread just before the file is read: true when the
    // caller no longer wants the thumbnail (a row scrolled out of view).
    using Cancelled = std::function<bool()>;

    static constexpr int maxPixelSize = 360;
    static constexpr int concurrentReads = 4;

    static Thumbnails& shared();

    // `reader` reads one file's thumbnail (read() unless a test gives another).
    explicit Thumbnails(Reader reader = &Thumbnails::read);
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // A cached thumbnail is handed to `done` at once, on the calling thread.
    // Otherwise the file is read on the queue, a non-null result is cached,
    // and `done` runs on the queue's thread with the thumbnail, or with a
    // null image when the file gave none (nothing is cached then, so a later
    // request tries again). Requests for a path already being read join that
    // read. Just before reading, every waiter whose `cancelled` answers true
    // is dropped without a call; when none is left the file is not read at
    // all. Callers post to the main thread themselves.
    void load(const QString& path, Done done, Cancelled cancelled = {});

    // The cached thumbnail, without reading.
    std::optional<QImage> cached(const QString& path) { return cache_.object(path); }
    ThumbnailCache& cache() { return cache_; }

    // Blocks until every load submitted so far has finished (tests, shutdown).
    void waitIdle() { queue_.waitIdle(); }

    // The file's embedded thumbnail when it has one (a smaller one keeps its
    // own size), otherwise the picture decoded at reduced size; at most 360
    // pixels, turned upright, 8-bit RGBA. A null image for a file that is
    // missing or not a readable photo. Any thread.
    static QImage read(const QString& path);

    // The picture scaled (smoothly) to at most 360 pixels on its long side,
    // each side truncated and at least 1, drawn over black into an 8-bit
    // RGB image without alpha; pictures within 360 keep their size. A null
    // image for a null input. Any thread.
    static QImage shrink(const QImage& image);

private:
    struct Waiter {
        Done done;
        Cancelled cancelled;
    };

    ThumbnailCache cache_;
    Reader reader_;
    std::mutex inFlightMutex_;
    QHash<QString, std::vector<Waiter>> inFlight_;  // per path: who waits for its one read
    DispatchQueue queue_;
};

}  // namespace qf
