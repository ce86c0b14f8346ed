/*
 * Converts a model's advice into an AutoTone correction and hands it to AutoAdjust::compose, which
 * builds the final recipe from it together with the base, the analysis and the photo. Only the
 * tone values are rounded here; warmth, tint and mixer are passed on untouched.
 */
#include "engine/ai/AdviceRecipe.h"

#include <cmath>

#include "recipe/PhotoStyle.h"

namespace qf {

Adjustments adjustments(const AIAdvice& advice, const Adjustments& base, const PhotoAnalysis& analysis,
                        const AutoAdjust::Photo& photo) {
    AutoTone correction;
    // Twenty steps per EV: 0.33 becomes 6.6, rounds to 7 and gives 0.35.
    correction.exposure = std::round(advice.exposure * 20) / 20;
    correction.contrast = std::round(advice.contrast);
    correction.highlights = std::round(advice.highlights);
    correction.shadows = std::round(advice.shadows);
    correction.whites = std::round(advice.whites);
    correction.blacks = std::round(advice.blacks);
    correction.clarity = std::round(advice.clarity);
    correction.dehaze = std::round(advice.dehaze);
    correction.vibrance = std::round(advice.vibrance);
    correction.saturation = std::round(advice.saturation);
    // The advice supplies no separate exposure for people, so none is applied.
    correction.peopleExposure = 0;
    const std::optional<PhotoStyle> named = fromRaw<PhotoStyle>(advice.style.toStdString());
    // The advised look wins, then the base's own look, then natural.
    const PhotoStyle style = named.value_or(base.style.value_or(PhotoStyle::natural));
    return AutoAdjust::compose(base, analysis, photo, correction, advice.warmth, advice.tintBias, advice.mixer, style,
                               base.styleStrength);
}

}  // namespace qf
