/*
 * Wraps pixel buffers in matrix headers without copying them, and copies a matrix back into a mask
 * bitmap. The const_casts are there because cv::Mat takes only a mutable pointer.
 */
#include "platform/vision/VisionMats.h"

#include <opencv2/core.hpp>

#include <cstring>

namespace qf::vision {

cv::Mat matOf(const Rgba8View& view) {
    return cv::Mat(view.height(), view.width(), CV_8UC4, const_cast<std::uint8_t*>(view.data()), view.rowBytes());
}

cv::Mat matOf(const GreyPixels& grey) {
    return cv::Mat(grey.height, grey.width, CV_8UC1, const_cast<std::uint8_t*>(grey.values.data()));
}

cv::Mat matOf(const imaging::Bitmap& mask) {
    CV_Assert(mask.format == imaging::PixelFormat::Gray8);
    return cv::Mat(mask.height, mask.width, CV_8UC1, const_cast<std::uint8_t*>(mask.bytes.data()), mask.rowBytes());
}

imaging::Bitmap maskOf(const cv::Mat& grey8) {
    CV_Assert(grey8.type() == CV_8UC1);
    imaging::Bitmap out = blankMask(grey8.cols, grey8.rows);
    // Copied by row, since a matrix cut from a larger one has gaps between its rows.
    for (int y = 0; y < grey8.rows; ++y) std::memcpy(out.row<std::uint8_t>(y), grey8.ptr<std::uint8_t>(y), grey8.cols);
    return out;
}

}  // namespace qf::vision
