/*
 * Builds a soft mask of the picked people by giving each cell of a coarse grid to its nearest
 * face, then stretches that grid over the requested extent. region() asks the cache first, and on
 * a miss classifies the cells, blurs the result and stores it. One mutex guards the cache and is
 * held only during lookup and store, so two threads may build the same grid at once.
 */
#include "engine/detect/PortraitSelect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <mutex>
#include <utility>

#include "engine/detect/FaceSelection.h"
#include "engine/detect/MaskBitmaps.h"
#include "imaging/Filters.h"

namespace qf::PortraitSelect {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
using vision::NormRect;

namespace {

constexpr int kColumns = 256;
constexpr std::size_t kCacheEntries = 32;

struct Key {
    std::vector<std::pair<double, double>> points;
    std::vector<std::array<double, 4>> boxes;  // x, y, width, height of each face box
    long long aspect = 0;
    bool operator==(const Key&) const = default;
};

// Most recently used first.
std::mutex cacheLock;
std::list<std::pair<Key, Image>>& cache() {
    static std::list<std::pair<Key, Image>> entries;
    return entries;
}

Image lookup(const Key& key) {
    const std::lock_guard<std::mutex> hold(cacheLock);
    auto& entries = cache();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == key) {
            // Splicing relinks the node without copying it, and the return follows at once, so the
            // loop never goes on from the moved iterator.
            entries.splice(entries.begin(), entries, it);
            return entries.front().second;
        }
    return {};
}

void store(const Key& key, const Image& grid) {
    const std::lock_guard<std::mutex> hold(cacheLock);
    auto& entries = cache();
    // Another thread may have stored an equal key since the lookup missed, so that entry goes
    // first and keys stay unique.
    std::erase_if(entries, [&](const auto& e) { return e.first == key; });
    entries.emplace_front(key, grid);
    while (entries.size() > kCacheEntries) entries.pop_back();
}

Image stretched(const Image& grid, const Rect& extent) {
    const Rect g = grid.extent();
    return grid.transformed(imaging::AffineTransform::scale(extent.width / g.width, extent.height / g.height))
        .translated(extent.x, extent.y)
        .cropped(extent);
}

}  // namespace

Image region(const std::vector<vision::FaceShape>& faces, const Portrait& portrait, const Rect& extent) {
    if (faces.empty() || portrait.only.isEmpty() || extent.isEmpty() || extent.isInfinite()) return {};

    Key key;
    for (const NPoint& p : portrait.only) key.points.emplace_back(p.x, p.y);
    for (const vision::FaceShape& f : faces) key.boxes.push_back({f.box.x, f.box.y, f.box.width, f.box.height});
    // A 3000 × 2000 extent gives 1500 and shares its grid with 6000 × 4000, since the cells are
    // classified in normalised positions.
    key.aspect = static_cast<long long>(std::trunc(extent.width / std::max(extent.height, 1.0) * 1000));
    // A key that does not equal itself (a NaN) is never stored.
    const bool storable = key == key;
    if (storable)
        if (Image hit = lookup(key)) return stretched(hit, extent);

    std::vector<bool> picked;
    for (const vision::FaceShape& f : faces) picked.push_back(FaceSelection::isUnderPoint(f.box, portrait.only));

    const int rows = std::max(int(std::trunc(extent.height * kColumns / std::max(extent.width, 1.0))), 1);
    Bitmap grid(kColumns, rows, imaging::PixelFormat::Gray8, imaging::Encoding::raw);
    for (int r = 0; r < rows; ++r) {
        // Grid rows run from the top while the face boxes measure y from the bottom, so row 0 gets
        // a y just under 1.
        const double y = 1.0 - (r + 0.5) / rows;
        std::uint8_t* row = grid.row<std::uint8_t>(r);
        for (int c = 0; c < kColumns; ++c) {
            const double x = (c + 0.5) / kColumns;
            std::size_t best = 0;
            double bestD = 0;
            for (std::size_t i = 0; i < faces.size(); ++i) {
                const NormRect& b = faces[i].box;
                const double dx = (x - b.midX()) / b.width;
                const double dy = y - b.midY();
                // Below its centre a face claims a tall region: its body.
                const double s = dy < 0 ? 3.5 * b.height : b.height;
                // Distances count in face sizes: with a box 0.1 high, a cell 0.35 straight below
                // the centre scores 1, the same as one 0.1 above it.
                const double d = dx * dx + (dy / s) * (dy / s);
                if (i == 0 || d < bestD) best = i, bestD = d;
            }
            row[c] = picked[best] ? 255 : 0;
        }
    }
    const Image raw = maskbits::imageOf(std::move(grid));
    if (!raw) return {};
    const Rect frame{0, 0, double(kColumns), double(rows)};
    // Extending the edge pixels outwards first keeps the blur from fading the border; the crop
    // then brings the image back to the grid's frame.
    const Image soft = imaging::filters::gaussianBlur(raw.clampedToExtent(), 2).orElse(raw).cropped(frame);
    if (storable) store(key, soft);
    return stretched(soft, extent);
}

}  // namespace qf::PortraitSelect
