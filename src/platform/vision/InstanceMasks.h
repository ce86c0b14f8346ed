#pragma once
// Separable instances (foreground objects or people) of one analysed bitmap:
// a set of instance labels 1 … count and, for any chosen set of labels, one
// merged soft mask at the bitmap's size.
//
// Stored as a label map (every pixel carries the label of the instance it is
// nearest to, 0 only when there is no instance) and one soft coverage map;
// the mask of a set of labels is the coverage where the label is in the set.
// Both maps are 8-bit grey bitmaps of the analysed size, rows from the top.
// Boxes are each instance's bounding box (coverage 128 and above) in the
// vision convention (VisionGeometry.h).
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/VisionGeometry.h"

namespace qf::vision {

class InstanceMasks {
public:
    InstanceMasks() = default;  // no instance
    // labels and coverage: Gray8 bitmaps of one size; `count` labels 1 … count.
    InstanceMasks(imaging::Bitmap labels, imaging::Bitmap coverage, int count);

    int width() const { return labels_.width; }
    int height() const { return labels_.height; }
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }

    // 1 … count, ascending.
    std::vector<int> allInstances() const;
    // The bounding box of one instance; (0, 0, 0, 0) for an unknown label or an
    // instance with no pixel at 128 or above.
    NormRect box(int label) const;
    // Merged soft mask of the given labels (unknown labels are ignored), an
    // 8-bit grey bitmap of width × height; all black for an empty set.
    imaging::Bitmap mask(const std::vector<int>& labels) const;
    imaging::Bitmap mask(int label) const { return mask(std::vector<int>{label}); }
    // Mean of mask(label) over the frame, 0..1.
    double coverage(int label) const;

    // For every label 1 … count (index 0 unused): the mean of mask(label)
    // over the frame and the mean of its per-pixel minimum with `reference`
    // (a Gray8 bitmap of the same size; the second is 0 for another size),
    // both 0..1, in one pass over the maps instead of a mask per label.
    struct Overlap {
        double covered = 0;
        double shared = 0;
    };
    std::vector<Overlap> overlaps(const imaging::Bitmap& reference) const;

    const imaging::Bitmap& labelMap() const { return labels_; }
    const imaging::Bitmap& coverageMap() const { return coverage_; }

    friend bool operator==(const InstanceMasks& a, const InstanceMasks& b) {
        return a.count_ == b.count_ && a.labels_.width == b.labels_.width && a.labels_.height == b.labels_.height &&
               a.labels_.bytes == b.labels_.bytes && a.coverage_.bytes == b.coverage_.bytes;
    }

private:
    imaging::Bitmap labels_;
    imaging::Bitmap coverage_;
    int count_ = 0;
    std::vector<NormRect> boxes_;
    std::vector<double> areas_;
};

}  // namespace qf::vision
