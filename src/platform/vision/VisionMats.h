#pragma once
// This layer's pixels as OpenCV matrices, for the .cpp files (the OpenCV type
// is only declared here). The views share the pixels without copying: the
// source must outlive them, and they are read, never written.
#include "imaging/Bitmap.h"
#include "platform/vision/VisionImage.h"

namespace cv {
class Mat;
}

namespace qf::vision {

cv::Mat matOf(const Rgba8View& view);         // CV_8UC4
cv::Mat matOf(const GreyPixels& grey);        // CV_8UC1
cv::Mat matOf(const imaging::Bitmap& mask);   // a Gray8 bitmap as CV_8UC1

// A copy of a CV_8UC1 matrix as a Gray8 mask bitmap.
imaging::Bitmap maskOf(const cv::Mat& grey8);

}  // namespace qf::vision
