#pragma once
// Mask helpers shared by the segmenters (used from .cpp files only; the
// OpenCV type is only declared here).
namespace cv {
class Mat;
}

namespace qf::vision::refine {

// He, Sun and Tang's guided filter: smooths `input` (CV_32F) while keeping the
// edges of `guide` (CV_32F, 0..1, same size). radius in pixels, eps the edge
// threshold on the guide's variance.
cv::Mat guidedFilter(const cv::Mat& guide, const cv::Mat& input, int radius, double eps);

// The fast guided filter (He and Sun): the filter's linear coefficients are
// found at the small size and applied to the full-size guide, so a mask made
// on a small copy gains the full-size edges. smallGuide and smallInput are
// CV_32F of one size; fullGuide CV_32F 0..1; the result has fullGuide's size.
cv::Mat guidedUpsample(const cv::Mat& smallGuide, const cv::Mat& smallInput, const cv::Mat& fullGuide, int radius,
                       double eps);

// Every 0 pixel of a CV_8U label map takes the label of the nearest labelled
// pixel (chamfer distance, two raster passes). An all-zero map stays zero.
void fillNearestLabels(cv::Mat& labels);

// 8-bit grey (0..255) to CV_32F 0..1 and back (rounded, clamped).
cv::Mat toUnitFloat(const cv::Mat& grey8);
cv::Mat toGrey8(const cv::Mat& unitFloat);

}  // namespace qf::vision::refine
