/*
 * Turns a label map and a soft coverage map into per-label boxes, frame shares, merged masks and
 * overlaps with a reference mask. The constructor does the measuring once and stores it in tables
 * indexed by label, with slot 0 left as a placeholder, so box() and coverage() are lookups. mask()
 * and overlaps() walk the two maps again on each call. Label 0 and labels above the count
 * contribute to no result.
 */
#include "platform/vision/InstanceMasks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "imaging/Parallel.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

// The count is clamped to 255 because labels are 8-bit and 0 is reserved for "no instance". From
// here on the members must be read, since the parameters have been moved from.
InstanceMasks::InstanceMasks(imaging::Bitmap labels, imaging::Bitmap coverage, int count)
    : labels_(std::move(labels)), coverage_(std::move(coverage)), count_(std::clamp(count, 0, 255)) {
    const bool usable = labels_.format == imaging::PixelFormat::Gray8 &&
                        coverage_.format == imaging::PixelFormat::Gray8 && labels_.width == coverage_.width &&
                        labels_.height == coverage_.height && !labels_.empty();
    // Mismatched or empty maps leave the default object: count 0 and empty maps. The range checks
    // in the accessors then keep them away from the empty tables.
    if (!usable) {
        *this = InstanceMasks();
        return;
    }
    const int w = labels_.width, h = labels_.height;
    // Each band of rows is measured on its own core; the bands' extents and
    // (integer) sums are merged after, so the result never depends on timing.
    struct Extent {
        // The minima start one past the last column or row and the maxima at -1, so a label that a
        // band never meets changes nothing when merged, and a maximum still at -1 marks a label
        // without a strong pixel.
        std::vector<int> minX, maxX, minY, maxY;
        // 64 bits are needed: a 32-bit sum of full coverage would overflow after about 16.8
        // million pixels.
        std::vector<std::uint64_t> sum;
        explicit Extent(int n, int w, int h) : minX(n, w), maxX(n, -1), minY(n, h), maxY(n, -1), sum(n, 0) {}
    };
    Extent all(count_ + 1, w, h);
    std::mutex merging;
    imaging::parallelFor(0, h, 64, [&](int first, int last) {
        Extent e(count_ + 1, w, h);
        for (int y = first; y < last; ++y) {
            const std::uint8_t* l = labels_.row<std::uint8_t>(y);
            const std::uint8_t* c = coverage_.row<std::uint8_t>(y);
            for (int x = 0; x < w; ++x) {
                const int label = l[x];
                if (label == 0 || label > count_) continue;
                // Soft pixels count towards the area before the threshold drops them from the box.
                // In a 4 × 2 frame, a label with pixels of 255 and 51 sums to 306, giving 306 /
                // 2040 = 0.15, while its box holds only the first pixel.
                e.sum[label] += c[x];
                if (c[x] < 128) continue;
                e.minX[label] = std::min(e.minX[label], x), e.maxX[label] = std::max(e.maxX[label], x);
                e.minY[label] = std::min(e.minY[label], y), e.maxY[label] = std::max(e.maxY[label], y);
            }
        }
        // The lock is taken once per band, after its pixels are done, so the bands don't contend
        // inside the pixel loop.
        const std::lock_guard<std::mutex> hold(merging);
        for (int i = 0; i <= count_; ++i) {
            all.sum[i] += e.sum[i];
            all.minX[i] = std::min(all.minX[i], e.minX[i]), all.maxX[i] = std::max(all.maxX[i], e.maxX[i]);
            all.minY[i] = std::min(all.minY[i], e.minY[i]), all.maxY[i] = std::max(all.maxY[i], e.maxY[i]);
        }
    });
    boxes_.assign(count_ + 1, NormRect{});
    areas_.assign(count_ + 1, 0);
    for (int i = 1; i <= count_; ++i) {
        areas_[i] = static_cast<double>(all.sum[i]) / (255.0 * w * h);
        if (all.maxX[i] < 0) continue;
        // Both extents are inclusive, hence the + 1: columns 3 to 5 make a width of 3.
        const PixelRect box{double(all.minX[i]), double(all.minY[i]), double(all.maxX[i] - all.minX[i] + 1),
                            double(all.maxY[i] - all.minY[i] + 1)};
        boxes_[i] = normalisedRect(box, w, h);
    }
}

std::vector<int> InstanceMasks::allInstances() const {
    std::vector<int> all(count_);
    for (int i = 0; i < count_; ++i) all[i] = i + 1;
    return all;
}

NormRect InstanceMasks::box(int label) const {
    return label >= 1 && label <= count_ ? boxes_[label] : NormRect{};
}

double InstanceMasks::coverage(int label) const { return label >= 1 && label <= count_ ? areas_[label] : 0; }

std::vector<InstanceMasks::Overlap> InstanceMasks::overlaps(const imaging::Bitmap& reference) const {
    std::vector<Overlap> out(std::size_t(count_) + 1);
    if (labels_.empty()) return out;
    const int w = width(), h = height();
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    // The byte count is compared too, so only a reference whose rows are packed without padding is
    // read.
    const bool same = reference.format == imaging::PixelFormat::Gray8 && reference.width == w &&
                      reference.height == h && reference.bytes.size() == pixels;
    // Integer sums per band, merged after: the result never depends on timing.
    std::vector<std::uint64_t> covered(out.size(), 0), shared(out.size(), 0);
    std::mutex merging;
    imaging::parallelFor(0, h, 64, [&](int first, int last) {
        std::vector<std::uint64_t> c(out.size(), 0), s(out.size(), 0);
        for (int y = first; y < last; ++y) {
            const std::uint8_t* l = labels_.row<std::uint8_t>(y);
            const std::uint8_t* v = coverage_.row<std::uint8_t>(y);
            const std::uint8_t* r = same ? reference.row<std::uint8_t>(y) : nullptr;
            for (int x = 0; x < w; ++x) {
                const int label = l[x];
                if (label == 0 || label > count_) continue;
                c[label] += v[x];
                // The per-pixel minimum is a soft intersection: coverage 200 against reference 120
                // adds 200 to covered and 120 to shared. Without a matching reference, shared
                // stays 0 and covered is still measured.
                if (r) s[label] += std::min(v[x], r[x]);
            }
        }
        const std::lock_guard<std::mutex> hold(merging);
        for (std::size_t i = 0; i < out.size(); ++i) covered[i] += c[i], shared[i] += s[i];
    });
    const double scale = 255.0 * double(pixels);
    for (std::size_t i = 1; i < out.size(); ++i) out[i] = {double(covered[i]) / scale, double(shared[i]) / scale};
    return out;
}

imaging::Bitmap InstanceMasks::mask(const std::vector<int>& labels) const {
    if (labels_.empty()) return {};
    imaging::Bitmap out = blankMask(width(), height());
    // One entry per possible byte value, so a label read from the map can index it unchecked.
    // Entry 0 is never set, which keeps pixels without an instance black, and duplicate labels
    // have no further effect.
    std::array<bool, 256> chosen{};
    for (int l : labels)
        if (l >= 1 && l <= count_) chosen[l] = true;
    for (int y = 0; y < height(); ++y) {
        const std::uint8_t* l = labels_.row<std::uint8_t>(y);
        const std::uint8_t* c = coverage_.row<std::uint8_t>(y);
        std::uint8_t* o = out.row<std::uint8_t>(y);
        for (int x = 0; x < width(); ++x) o[x] = chosen[l[x]] ? c[x] : 0;
    }
    return out;
}

}  // namespace qf::vision
