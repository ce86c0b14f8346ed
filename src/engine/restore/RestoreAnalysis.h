#pragma once
// The measuring side of old-print restoration: the colour analysis of a
// faded print (black and white points, neutralising gammas, tonal spread,
// colourfulness, warmth), the noise and speck count, and the suggested
// settings built from both. These read pixels on the processor, from small
// copies only (256 pixels on the long edge for the analysis, a central
// square of at most 512 pixels for the specks).
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "engine/restore/BegunAhead.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/RestoreOld.h"

namespace qf {

struct RestoreAnalysis {
    std::array<double, 3> lo{};             // per channel (r, g, b): the 0.5 % point, the faded black
    std::array<double, 3> hi{};             // the 99.5 % point, the faded white
    std::array<double, 3> gamma{1, 1, 1};   // 0.6..1.6, brings neutral midtones together; 1 when unmeasurable
    double spread = 0;       // 99 % − 1 % luminance point, gamma 2.2, before stretching
    double spreadAfter = 0;  // the same after the per-channel stretch
    double chroma = 0;       // 80 % point of the colourfulness after stretch and gamma
    double warmth = 0;       // mean red − blue (gamma-encoded) over middle-brightness pixels

    bool operator==(const RestoreAnalysis&) const = default;
};

namespace Restorer {

// The float pixels of a small copy: four floats a pixel (linear working
// values, premultiplied), rows of w pixels from the top.
struct PixelCopy {
    std::vector<float> px;
    int w = 0;
    int h = 0;
};

// The one context of the processor-side read-backs, shared by every thread.
const imaging::Context& context();

// A copy with its long edge at most `longEdge` (never enlarged), blurred by
// `soften` pixels when above 0; nothing for an empty, unbounded or
// unrenderable image. Non-finite values read back as 0.
std::optional<PixelCopy> pixels(const imaging::Image& image, int longEdge, double soften);

// The value at fraction p of the sorted values (index truncated); 0 when empty.
double percentile(std::vector<float> values, double p);

// The colour analysis of a print; nothing when no pixels can be read.
std::optional<RestoreAnalysis> analyse(const imaging::Image& image);

// Whether a restoration with these settings reads the colour analysis.
bool readsAnalysis(const RestoreOld& settings);

// The colour analysis, and whether memory ran out while it was made (on
// whichever thread made it).
struct Analysed {
    std::optional<RestoreAnalysis> analysis;
    bool shortOfMemory = false;
};
Analysed analysedRecording(const imaging::Image& image);

// The colour analysis of `image` begun now on a thread of its own, for the
// restoration of that very image that follows while this lives: an export
// begins it as soon as its base is decoded, so it runs beside the
// detections the export waits for instead of after them. The restoration
// takes its result (analysedAhead) rather than working it out again; one of
// another image, or of settings that read no analysis, finds nothing.
class AnalysisAhead {
public:
    AnalysisAhead(const RestoreOld& settings, const imaging::Image& image);

private:
    BegunAhead<Analysed> work_;
};
// The analysis begun ahead for this very image, waited for; nothing when
// none was.
std::optional<Analysed> analysedAhead(const imaging::Image& image);

struct NoiseAndSpecks {
    double noise = 0;   // median Laplacian, scaled to a standard deviation (sRGB-encoded scale)
    double specks = 0;  // share of pixels far above the noise
    bool operator==(const NoiseAndSpecks&) const = default;
};
// Measured on the central square (side at most 512) at the image's own
// scale; (0, 0) when it is smaller than 5 × 5 or cannot be read.
NoiseAndSpecks noiseAndSpecks(const imaging::Image& image);

// Settings that fit the print, or nothing when the analysis could not be
// made: the caller then leaves the photo's settings as they are.
std::optional<RestoreOld> suggest(const imaging::Image& image);

// The note shown after a suggestion: what was recognised (by its tone), or
// that nothing could be measured and the settings were kept.
QString suggestionNote(const std::optional<RestoreOld>& suggestion);

}  // namespace Restorer
}  // namespace qf
