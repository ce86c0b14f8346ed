#include "engine/analysis/FaceTiles.h"

#include <algorithm>
#include <cmath>

namespace qf::FaceTiles {

QRect cutRect(const vision::NormRect& box, int width, int height) {
    const double x = (box.minX() - 0.3 * box.width) * width;
    const double y = ((1 - box.maxY()) - 0.3 * box.height) * height;
    const double w = 1.6 * box.width * width, h = 1.6 * box.height * height;
    const double left = std::max(0.0, x), top = std::max(0.0, y);
    const double right = std::min(double(width), x + w), bottom = std::min(double(height), y + h);
    if (!(right > left) || !(bottom > top)) return {};
    // Outward to whole pixels.
    const int l = int(std::floor(left)), t = int(std::floor(top));
    return QRect(l, t, int(std::ceil(right)) - l, int(std::ceil(bottom)) - t);
}

std::vector<FaceTile> fromPicture(const imaging::Bitmap& picture) {
    std::vector<FaceEntry> entries = FaceSearch::faces(picture);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FaceEntry& a, const FaceEntry& b) { return a.box.minX() < b.box.minX(); });
    const QImage image = imaging::toQImage(picture);
    std::vector<FaceTile> tiles;
    for (const FaceEntry& e : entries) {
        const QRect r = cutRect(e.box, image.width(), image.height());
        if (r.isEmpty()) continue;
        tiles.push_back({e, image.copy(r)});
    }
    return tiles;
}

std::vector<FaceTile> fromFile(const std::filesystem::path& photo) {
    const auto preview = FaceSearch::preview(photo);
    return preview ? fromPicture(*preview) : std::vector<FaceTile>{};
}

}  // namespace qf::FaceTiles
