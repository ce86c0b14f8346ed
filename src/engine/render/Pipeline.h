#pragma once
// The render chain: the one ordered image chain from a decoded photo and its
// recipe to the edited image. It builds a lazy image graph; pixels are
// computed only when the caller renders the result. Its only eager work is
// the 48³ tone cube, kept in the pipeline's one-entry cache, and the
// portrait retouch of a face-mask set made by a photo source, rendered once
// per input into the pipeline's retouch cache.
//
// Each editor and each headless mode owns one Pipeline and hands it to
// everything that renders on its behalf. apply() may be called from any
// thread, also concurrently on one instance.
//
// Stages, in order: lens correction; portrait reshaping; geometry; mask
// mapping; heal strokes (then the reference frame E and its long edge LE are
// fixed); restoration; defringe; white balance and exposure; highlights and
// shadows; camera look; skin evening; quick face fixes; portrait retouch;
// local contrast; tone cube; people and background; mask layers; backdrop;
// noise reduction; colour-noise smoothing; sharpening; vignette; grain; the
// transparent-backdrop cut; crop to E. Every radius is a fraction of LE, so a
// 2400-pixel preview and a full-size export look alike. A stage whose values
// are neutral is skipped; a filter or engine that yields nothing leaves the
// image as it was.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/ColorLUT.h"
#include "engine/render/CubeCache.h"
#include "engine/render/FaceMasks.h"
#include "engine/render/RetouchCache.h"
#include "imaging/Image.h"
#include "recipe/Adjustments.h"

namespace qf {

// The stages that ran in one apply(), with their main parameter (a radius in
// pixels or an amount), for tests and the debug switches.
struct ChainStep {
    std::string stage;
    double radius = 0;
    double amount = 0;
};
using ChainTrace = std::vector<ChainStep>;

class Pipeline {
public:
    Pipeline() = default;
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // The edited image (never absent for a present base). `base` is the
    // decoded photo before any geometry; `isRAW` says the RAW decoder already
    // applied white balance and luminance noise reduction; `cameraLUT` is the
    // photo's 17³ camera-look cube or null; `cropping` applies the recipe's
    // crop. The masks (null when absent) are in the base frame; a missing
    // mask switches off every stage that needs it. Throws std::bad_alloc
    // when memory ran out for a render made while the chain was built (the
    // picture would lack that step).
    imaging::Image apply(const Adjustments& recipe, const imaging::Image& base, bool isRAW,
                         const CubeData& cameraLUT, bool cropping, const imaging::Image& personMask = {},
                         const std::optional<FaceMasks>& faceMask = std::nullopt,
                         const imaging::Image& subjectMask = {}, ChainTrace* trace = nullptr);

    // The tone cube of a (non-identity) key, built once per distinct key.
    CubeData lutData(const LUTKey& key) { return cubes_.get(key); }
    int cubeBuilds() const { return cubes_.builds(); }
    // How many portrait retouches were rendered into the retouch cache.
    int retouchRenders() const { return retouched_.renders(); }
    int retouchMaskRenders() const { return retouched_.maskRenders(); }

    // A base-frame mask brought into the output frame: lens distortion only
    // (when not 0; no vignette or aberration), then the recipe's geometry.
    static imaging::Image mapMask(const Adjustments& recipe, const imaging::Image& mask, bool cropping);

    // The eight local sliders on an image (the input itself when neutral).
    static imaging::Image local(const LocalEdit& edit, const imaging::Image& image, double longEdge);

    // Film grain of `amount` (the recipe's grain / 100); the noise grows with
    // images larger than the 2400-pixel preview.
    static imaging::Image addGrain(const imaging::Image& image, double amount, double longEdge);

private:
    CubeCache cubes_;
    RetouchCache retouched_;
};

}  // namespace qf
