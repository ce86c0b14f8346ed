#pragma once
// The measurements of a small render of a photo: tonal statistics, faces,
// dominant colours and the suggested tone correction. Plain values compared
// field by field. Face rectangles here are normalised to the frame with the
// origin at the TOP left (unlike the vision layer's bottom-left convention).
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace qf {

struct FaceInfo {
    QRectF rect;            // as passed in, normalised, origin top left
    double luma = 0;        // Rec. 709 luma of the patch's mean encoded colour
    double hue = 0;         // degrees 0..360 (0 for grey)
    double saturation = 0;  // 0..1
    friend bool operator==(const FaceInfo&, const FaceInfo&) = default;
};

struct DominantColor {
    int id = 0;  // cluster index, kept through filtering and sorting
    double r = 0, g = 0, b = 0;  // encoded, at most 1
    double share = 0;            // of the sampled pixels
    QString name;                // Vietnamese colour word
    friend bool operator==(const DominantColor&, const DominantColor&) = default;
};

struct ImageStats {
    double p1 = 0, p5 = 0, p50 = 0, p95 = 0, p99 = 0;
    double p05 = 0, p10 = 0, p90 = 0, p98 = 0, p995 = 0;
    std::vector<FaceInfo> faces;
    std::vector<DominantColor> colors;
    double sharpness = 0;
    std::optional<double> lean;
    double leanConfidence = 0;
    double peopleCoverage = 0;
    double mean = 0;
    double clippedHighlights = 0;
    double clippedShadows = 0;
    double meanSaturation = 0;
    double skin = 0, sky = 0, foliage = 0;
    double castR = 1, castB = 1;
    friend bool operator==(const ImageStats&, const ImageStats&) = default;
};

struct AutoTone {
    double exposure = 0;
    double contrast = 0;
    double highlights = 0;
    double shadows = 0;
    double whites = 0;
    double blacks = 0;
    double vibrance = 0;
    double saturation = 0;
    double clarity = 0;
    double dehaze = 0;
    double peopleExposure = 0;
    friend bool operator==(const AutoTone&, const AutoTone&) = default;

    // The suggested tone correction from the statistics and the ascending
    // per-pixel maxima of linear red, green and blue of the same buffer.
    static AutoTone suggest(const ImageStats& stats, const std::vector<float>& maxLinear);
};

}  // namespace qf
