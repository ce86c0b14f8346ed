#pragma once
// The composer of automatic recipes: a tone correction, a damped
// neutralisation of the colour cast and a look at a strength, on a fresh
// recipe that keeps only the base's framing, detail settings and backdrop.
// The one-click auto adjustment, the batch auto styling, the tether's
// automatic editing and the AI flows all build their recipes here. Pure;
// any thread.
#include <QString>

#include <optional>
#include <vector>

#include "engine/analysis/PhotoAnalyzer.h"
#include "recipe/Adjustments.h"
#include "recipe/PhotoStyle.h"

namespace qf {

class ImageSource;

namespace AutoAdjust {

// One colour-mixer change proposed by advice: a band name of adviceBands()
// and slider values.
struct MixItem {
    QString band;
    double hue = 0;
    double saturation = 0;
    double luminance = 0;
    friend bool operator==(const MixItem&, const MixItem&) = default;
};

// "red", "orange", "yellow", "green", "aqua", "blue", "purple", "magenta".
const QStringList& adviceBands();

// The photo facts the composer reads.
struct Photo {
    bool isRAW = false;
    double asShotTemperature = 0;
    double asShotTint = 0;
    static Photo of(const ImageSource& src);
};

// Warms (positive) or cools the recipe: slider units for non-RAW photos,
// mireds for RAW ones. 0 changes nothing.
void addWarmth(Adjustments& recipe, double amount, const Photo& photo);

// The recipe; `warmth` absent takes the white balance from the analysis
// with a dead zone (40 warmth, 12 tint) and damping.
Adjustments compose(const Adjustments& base, const PhotoAnalysis& analysis, const Photo& photo,
                    const AutoTone& correction, std::optional<double> warmth, double tint,
                    const std::vector<MixItem>& mixer, PhotoStyle style, double strength);

// The one-click result: the analysis's correction and white balance, the
// current look (natural when none) at the current strength.
Adjustments autoResult(const Adjustments& current, const PhotoAnalysis& analysis, const Photo& photo);

}  // namespace AutoAdjust

}  // namespace qf
