#include "platform/vision/InstanceMasks.h"

#include <algorithm>
#include <array>

#include "platform/vision/VisionImage.h"

namespace qf::vision {

InstanceMasks::InstanceMasks(imaging::Bitmap labels, imaging::Bitmap coverage, int count)
    : labels_(std::move(labels)), coverage_(std::move(coverage)), count_(std::clamp(count, 0, 255)) {
    const bool usable = labels_.format == imaging::PixelFormat::Gray8 &&
                        coverage_.format == imaging::PixelFormat::Gray8 && labels_.width == coverage_.width &&
                        labels_.height == coverage_.height && !labels_.empty();
    if (!usable) {
        *this = InstanceMasks();
        return;
    }
    const int w = labels_.width, h = labels_.height;
    std::vector<int> minX(count_ + 1, w), maxX(count_ + 1, -1), minY(count_ + 1, h), maxY(count_ + 1, -1);
    std::vector<double> sum(count_ + 1, 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* l = labels_.row<std::uint8_t>(y);
        const std::uint8_t* c = coverage_.row<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) {
            const int label = l[x];
            if (label == 0 || label > count_) continue;
            sum[label] += c[x];
            if (c[x] < 128) continue;
            minX[label] = std::min(minX[label], x), maxX[label] = std::max(maxX[label], x);
            minY[label] = std::min(minY[label], y), maxY[label] = std::max(maxY[label], y);
        }
    }
    boxes_.assign(count_ + 1, NormRect{});
    areas_.assign(count_ + 1, 0);
    for (int i = 1; i <= count_; ++i) {
        areas_[i] = sum[i] / (255.0 * w * h);
        if (maxX[i] < 0) continue;
        boxes_[i] = normalisedRect(
            PixelRect{double(minX[i]), double(minY[i]), double(maxX[i] - minX[i] + 1), double(maxY[i] - minY[i] + 1)},
            w, h);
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

imaging::Bitmap InstanceMasks::mask(const std::vector<int>& labels) const {
    if (labels_.empty()) return {};
    imaging::Bitmap out = blankMask(width(), height());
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
