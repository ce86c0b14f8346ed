/*
 * Compares, hashes, resets and warms recipes as plain values. Equality and hashing each list the
 * fields by hand, so a new field has to be added to both. Taking a preset off goes through the
 * JSON reader, because the earlier recipe is kept as text inside the preset's record.
 */
#include "recipe/Adjustments.h"

#include <algorithm>
#include <cmath>

namespace qf {

QList<double> Adjustments::mixerZeros() {
    static const QList<double> zeros(8, 0.0);
    return zeros;
}

// Being local to the function, the value is built on the first call, thread-safely, and its mixer
// lists can call mixerZeros() whatever the order of static initialisation.
const Adjustments& Adjustments::neutral() {
    static const Adjustments value;
    return value;
}

// A NaN in a plain number field makes a recipe unequal even to its own copy.
bool operator==(const Adjustments& a, const Adjustments& b) {
    // Declaration order; && stops at the first difference.
    return a.rawTemperature == b.rawTemperature && a.rawTint == b.rawTint && a.temperature == b.temperature &&
           a.tint == b.tint && a.exposure == b.exposure && a.contrast == b.contrast &&
           a.highlights == b.highlights && a.shadows == b.shadows && a.whites == b.whites && a.blacks == b.blacks &&
           a.texture == b.texture && a.clarity == b.clarity && a.dehaze == b.dehaze && a.vibrance == b.vibrance &&
           a.saturation == b.saturation && a.curves == b.curves && sameList(a.mixHue, b.mixHue) &&
           sameList(a.mixSaturation, b.mixSaturation) && sameList(a.mixLuminance, b.mixLuminance) &&
           a.gradeShadows == b.gradeShadows && a.gradeMidtones == b.gradeMidtones &&
           a.gradeHighlights == b.gradeHighlights && a.gradeGlobal == b.gradeGlobal &&
           a.gradeBlending == b.gradeBlending && a.gradeBalance == b.gradeBalance && a.sharpening == b.sharpening &&
           a.noiseReduction == b.noiseReduction && a.skinEven == b.skinEven && a.retouch == b.retouch &&
           a.portrait == b.portrait && a.restore == b.restore && sameList(a.layers, b.layers) &&
           sameList(a.heals, b.heals) && a.vignette == b.vignette && a.vignetteMidpoint == b.vignetteMidpoint &&
           a.grain == b.grain && a.quarterTurns == b.quarterTurns && a.flipHorizontal == b.flipHorizontal &&
           a.perspectiveVertical == b.perspectiveVertical && a.perspectiveHorizontal == b.perspectiveHorizontal &&
           a.rotation == b.rotation && a.crop == b.crop && a.cropAspect == b.cropAspect && a.profile == b.profile &&
           a.people == b.people && a.background == b.background && a.style == b.style &&
           a.styleStrength == b.styleStrength && a.expertNote == b.expertNote && a.preset == b.preset &&
           a.backdrop == b.backdrop && a.lens == b.lens;
}

// Covers the same fields as operator==; hashing one that equality ignores would let equal recipes
// hash differently.
void Adjustments::hashInto(Hasher& h) const {
    h.addAll(rawTemperature, rawTint, temperature, tint, exposure, contrast, highlights, shadows, whites, blacks,
             texture, clarity, dehaze, vibrance, saturation);
    h.addAll(curves, mixHue, mixSaturation, mixLuminance, gradeShadows, gradeMidtones, gradeHighlights, gradeGlobal,
             gradeBlending, gradeBalance, sharpening, noiseReduction, skinEven);
    h.addAll(retouch, portrait, restore, layers, heals, vignette, vignetteMidpoint, grain, quarterTurns,
             flipHorizontal, perspectiveVertical, perspectiveHorizontal, rotation, crop, cropAspect, profile);
    h.addAll(people, background, style, styleStrength, expertNote, preset, backdrop, lens);
}

Adjustments Adjustments::withoutGeometry() const {
    Adjustments a = *this;
    a.quarterTurns = 0;
    a.flipHorizontal = false;
    a.perspectiveVertical = a.perspectiveHorizontal = a.rotation = 0;
    // An absent crop still means the default rectangle of cropAspect, so the aspect has to be
    // reset too.
    a.crop.reset();
    a.cropAspect = CropAspect::original;
    return a;
}

Adjustments Adjustments::withoutPreset() const {
    // When the stored text does not parse, as with empty bytes, control falls through and the
    // current settings stay, losing only the record.
    if (preset && preset->on) {
        const QByteArray& before = preset->before;
        if (auto earlier = fromJsonText(std::string_view(before.constData(), static_cast<size_t>(before.size()))))
            return *earlier;
    }
    Adjustments out = *this;
    out.preset.reset();
    return out;
}

void Adjustments::addWarmth(Adjustments& recipe, double amount, bool isRAW, double asShotTemperature) {
    if (amount == 0) return;
    if (!isRAW) {
        recipe.temperature = std::clamp(std::round(recipe.temperature + amount), -100.0, 100.0);
        return;
    }
    double k = recipe.rawTemperature.value_or(asShotTemperature);
    // A temperature that is not a number would make the recipe unstorable.
    if (!std::isfinite(k)) k = asShotTemperature;
    // The floor keeps the division below away from zero and negative temperatures.
    k = std::max(k, 1000.0);
    // Equal mired steps look about equally strong at any temperature: 5000 K is 200 mired, an
    // amount of 20 leaves 180, and that is stored as 5550 K.
    const double mired = 1'000'000.0 / k - amount;
    // Also catches a zero or negative mired value left by a large amount. At the other end 500
    // mired caps the result at 2000 K.
    if (mired <= 1'000'000.0 / 12000.0)
        recipe.rawTemperature = 12000.0;
    else
        recipe.rawTemperature = std::round(1'000'000.0 / std::min(mired, 500.0) / 50.0) * 50.0;
}

WarmthFn Adjustments::warmthFor(bool isRAW, double asShotTemperature) {
    // Both values are captured by copy, so the function can outlive this call.
    return [isRAW, asShotTemperature](Adjustments& recipe, double amount) {
        addWarmth(recipe, amount, isRAW, asShotTemperature);
    };
}

}  // namespace qf
