/*
 * Builds a recipe in a fixed order: framing and detail from the base, white balance, tone
 * correction, mixer changes, then the look on top, and last the person's hand work. Values that
 * are not finite are replaced or skipped on the way. autoResult() is the same path fed with the
 * analysis's own correction and the current look.
 */
#include "engine/analysis/AutoAdjust.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "engine/analysis/KelvinRule.h"
#include "engine/source/ImageSource.h"
#include "recipe/HandWork.h"

namespace qf::AutoAdjust {

namespace {

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

const QStringList& adviceBands() {
    // The order matters: compose() uses a name's position here as the index into the recipe's
    // mixer arrays.
    static const QStringList bands{"red", "orange", "yellow", "green", "aqua", "blue", "purple", "magenta"};
    return bands;
}

Photo Photo::of(const ImageSource& src) { return Photo{src.isRAW(), src.asShotTemperature(), src.asShotTint()}; }

void addWarmth(Adjustments& recipe, double amount, const Photo& photo) {
    if (!std::isfinite(amount)) return;
    Adjustments::addWarmth(recipe, amount, photo.isRAW, photo.asShotTemperature);
}

Adjustments compose(const Adjustments& base, const PhotoAnalysis& analysis, const Photo& photo,
                    const AutoTone& correction, std::optional<double> warmth, double tint,
                    const std::vector<MixItem>& mixer, PhotoStyle style, double strength) {
    Adjustments a;
    a.quarterTurns = base.quarterTurns;
    a.flipHorizontal = base.flipHorizontal;
    a.perspectiveVertical = base.perspectiveVertical;
    a.perspectiveHorizontal = base.perspectiveHorizontal;
    a.rotation = base.rotation;
    a.crop = base.crop;
    a.cropAspect = base.cropAspect;
    a.sharpening = base.sharpening;
    a.noiseReduction = base.noiseReduction;

    double w, n;
    if (warmth) {
        w = *warmth, n = tint;
    } else {
        const double W = analysis.neutralWarmth(photo.isRAW, photo.asShotTemperature);
        const double T = analysis.neutralTintShift(photo.isRAW, photo.asShotTint);
        // Past the dead zone only half the excess counts, so the warmth starts smoothly from 0: W
        // = 100 gives 30, W = -60 gives -10. The tint below is not offset: 12 gives 0, but 13
        // gives 5.2.
        w = (W < 0 ? -1 : 1) * std::max(std::abs(W) - 40, 0.0) * 0.5;
        n = std::abs(T) > 12 ? 0.4 * T : 0;
    }
    // A cast that could not be measured changes no white balance.
    if (!std::isfinite(w)) w = 0;
    if (!std::isfinite(n)) n = 0;
    if (!photo.isRAW) {
        a.temperature = std::clamp(std::round(w), -100.0, 100.0);
        a.tint = std::clamp(std::round(n), -100.0, 100.0);
    } else {
        // Fewer mireds mean a higher temperature, so a positive w is subtracted: 5000 K is 200
        // mired, and w = 20 leads to 180, about 5556 K. Shifts under 1 leave the raw fields as the
        // fresh recipe has them.
        if (std::abs(w) >= 1) a.rawTemperature = KelvinRule::fromMired(KelvinRule::mired(photo.asShotTemperature) - w);
        if (std::abs(n) >= 1) a.rawTint = std::clamp(std::round(n + photo.asShotTint), -150.0, 150.0);
    }

    a.exposure = finiteOr0(correction.exposure);
    a.contrast = finiteOr0(correction.contrast);
    a.highlights = finiteOr0(correction.highlights);
    a.shadows = finiteOr0(correction.shadows);
    a.whites = finiteOr0(correction.whites);
    a.blacks = finiteOr0(correction.blacks);
    a.clarity = finiteOr0(correction.clarity);
    a.dehaze = finiteOr0(correction.dehaze);
    a.vibrance = finiteOr0(correction.vibrance);
    a.saturation = finiteOr0(correction.saturation);
    if (correction.peopleExposure != 0 && std::isfinite(correction.peopleExposure))
        a.people.exposure = correction.peopleExposure;

    for (const MixItem& item : mixer) {
        const qsizetype band = adviceBands().indexOf(item.band);
        // An unknown band is skipped; a band named twice keeps its last values.
        if (band < 0 || band >= a.mixHue.size()) continue;
        a.mixHue[band] = std::round(finiteOr0(item.hue));
        a.mixSaturation[band] = std::round(finiteOr0(item.saturation));
        a.mixLuminance[band] = std::round(finiteOr0(item.luminance));
    }

    // Percent to factor, capped at 150%: 80 gives 0.8, and a strength that is not finite counts as
    // 100.
    const double f = std::clamp(std::isfinite(strength) ? strength / 100 : 1.0, 0.0, 1.5);
    // The look comes after the correction so that it works on the corrected values; the callback
    // gives its warmth the photo's own unit.
    apply(style, a, f, [photo](Adjustments& r, double amount) { addWarmth(r, amount, photo); });
    // Capped only now, because the correction and the look can both have raised it.
    if (style != PhotoStyle::mono) a.vibrance = std::min(a.vibrance, 40.0);
    a.style = style;
    a.styleStrength = std::round(f * 100);
    // A look or an automatic edit never undoes the person's retouching.
    return keepingHandWork(a, base);
}

Adjustments autoResult(const Adjustments& current, const PhotoAnalysis& analysis, const Photo& photo) {
    // With no warmth given, compose() measures the white balance itself and does not read the tint
    // of 0.
    return compose(current, analysis, photo, analysis.autoTone, std::nullopt, 0, {},
                   current.style.value_or(PhotoStyle::natural), current.styleStrength);
}

}  // namespace qf::AutoAdjust
