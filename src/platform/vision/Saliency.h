#pragma once
// Where the salient things of a picture are: the saliency behind the
// foreground-instance stand-in (ForegroundInstances.h).
//
// Approximation: the MB+ method of Zhang, Sclaroff, Lin, Shen, Price and Mĕch
// ("Minimum barrier salient object detection at 80 FPS", ICCV 2015) on a copy
// at most `workEdge` px long, in CIE Lab:
//  - the minimum barrier distance of every pixel to the picture's border
//    (FastMBD, three alternating raster passes), summed over L, a and b: a
//    region is salient when every path from it to the border must cross a
//    strong change of colour;
//  - the border-contrast cue: the Mahalanobis colour distance to each of the
//    four border strips (a tenth of the short side wide), the largest of the
//    four left out so one strip crossed by the subject does not spoil it;
//  - both normalised to 0..1 and added, lightly blurred, then pushed apart
//    around Otsu's threshold by a sigmoid of slope 10.
#include <vector>

#include "platform/vision/VisionImage.h"

namespace qf::vision {

struct SaliencyMap {
    int width = 0;   // the work copy's size
    int height = 0;
    std::vector<float> soft;     // 0..1, above 0.5 = salient; rows from the top
    std::vector<float> barrier;  // raw minimum barrier distance, summed Lab units (8-bit scale)
    bool empty() const { return width <= 0 || height <= 0; }
};

SaliencyMap computeSaliency(const Rgba8View& view, int workEdge = 320);

}  // namespace qf::vision
