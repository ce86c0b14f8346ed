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
// found at the small size, interpolated bilinearly (as cv::resize does) and
// applied to the full-size guide in one pass over all cores, so a mask made on
// a small copy gains the full-size edges without any full-size float copy.
// smallGuide and smallInput are CV_32F of one size; fullGrey8 is the CV_8U
// guide. `contrast` steepens the result around 0.5 (1 leaves it as it is).
// The 8-bit result (0..255, rounded, clamped) goes into out, in place when out
// already has fullGrey8's size and type (a header on a mask bitmap).
void guidedUpsample(const cv::Mat& smallGuide, const cv::Mat& smallInput, const cv::Mat& fullGrey8, int radius,
                    double eps, double contrast, cv::Mat& out);

// Every 0 pixel of a CV_8U label map takes the label of the nearest labelled
// pixel (chamfer distance, two raster passes). An all-zero map stays zero.
void fillNearestLabels(cv::Mat& labels);

// 8-bit grey (0..255) to CV_32F 0..1.
cv::Mat toUnitFloat(const cv::Mat& grey8);

}  // namespace qf::vision::refine
