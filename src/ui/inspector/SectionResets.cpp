/*
 * Gives inspector sections functions that put their own part of the adjustments back to its
 * resting values. Each takes the adjustments by value and returns the altered copy, so the
 * caller's object stays as it was until the result is stored. Fields a function does not name pass
 * through unchanged, which keeps the edits of other sections.
 */
#include "ui/inspector/SectionResets.h"

namespace qf::ui::SectionResets {

// The raw pair is unset, not zeroed, because it can hold no value at all, and that differs from
// holding 0.
Adjustments wb(Adjustments a) {
    a.rawTemperature.reset();
    a.rawTint.reset();
    a.temperature = a.tint = 0;
    return a;
}
Adjustments light(Adjustments a) {
    a.exposure = a.contrast = a.highlights = a.shadows = a.whites = a.blacks = 0;
    return a;
}
Adjustments presence(Adjustments a) {
    a.texture = a.clarity = a.dehaze = a.vibrance = a.saturation = 0;
    return a;
}
Adjustments curve(Adjustments a) {
    a.curves = ToneCurves{};
    return a;
}
Adjustments mixer(Adjustments a) {
    a.mixHue = a.mixSaturation = a.mixLuminance = Adjustments::mixerZeros();
    return a;
}
// Copies from the neutral adjustments, so a resting value that is not zero is not repeated here
// and follows any change made there.
Adjustments grading(Adjustments a) {
    const Adjustments& n = Adjustments::neutral();
    a.gradeShadows = n.gradeShadows;
    a.gradeMidtones = n.gradeMidtones;
    a.gradeHighlights = n.gradeHighlights;
    a.gradeGlobal = n.gradeGlobal;
    a.gradeBlending = n.gradeBlending;
    a.gradeBalance = n.gradeBalance;
    return a;
}
Adjustments detail(Adjustments a) {
    a.sharpening = a.noiseReduction = 0;
    return a;
}
Adjustments lens(Adjustments a) {
    a.lens = LensFix{};
    return a;
}
Adjustments effects(Adjustments a) {
    a.vignette = 0;
    // The midpoint rests at 50: a vignette of 30 with midpoint 80 comes back as 0 and 50.
    a.vignetteMidpoint = 50;
    a.grain = 0;
    return a;
}
// Drops only the choice of people; the portrait amounts stay as they are.
Adjustments people(Adjustments a) {
    a.portrait.only.clear();
    return a;
}
// The section's values lie in three places: the adjustments themselves, retouch and portrait.
// Pores rest at 60, so they cannot join the chain of zeros.
Adjustments skin(Adjustments a) {
    a.skinEven = 0;
    a.retouch.blemishes = 0;
    Portrait& p = a.portrait;
    p.smooth = p.wrinkles = p.freckles = p.melasma = p.shine = p.skinWarmth = p.skinSaturation = p.contour = 0;
    p.pores = 60;
    p.keepNatural = false;
    p.skinBrush.clear();
    return a;
}
Adjustments eyes(Adjustments a) {
    a.retouch.eyes = a.retouch.underEyes = a.retouch.teeth = 0;
    Portrait& p = a.portrait;
    // This whites belongs to Portrait and is separate from the tone value of the same name that
    // light resets.
    p.enlargeEyes = p.eyeBalance = p.gaze = p.glare = p.lensCast = p.whites = p.irisClarity = p.brows = p.lashes =
        p.lipSaturation = 0;
    // Only the amounts go to zero; the rest of each colour setting is kept. Blend and feather
    // below rest at 100 and 50.
    p.eyeColor.amount = 0;
    p.lipColor.amount = 0;
    p.openEyesFrom.reset();
    p.eyeSwaps.clear();
    p.eyeBlend = 100;
    p.eyeFeather = 50;
    return a;
}
Adjustments hair(Adjustments a) {
    Portrait& p = a.portrait;
    p.blackHair = p.greyCover = p.hairShine = 0;
    p.hairColor.amount = 0;
    p.hairBrush.clear();
    return a;
}
Adjustments clothes(Adjustments a) {
    a.portrait.clothes.clear();
    return a;
}
Adjustments faceShape(Adjustments a) {
    Portrait& p = a.portrait;
    p.nose = p.faceSlim = p.chin = p.forehead = p.mouthWidth = p.noseLength = p.eyeDistance = 0;
    return a;
}
Adjustments shape(Adjustments a) {
    Portrait& p = a.portrait;
    p.belly = p.slim = p.waist = p.arms = p.legs = p.shoulders = 0;
    return a;
}
Adjustments style(Adjustments a) {
    a.style.reset();
    return a;
}
Adjustments local(Adjustments a) {
    // Replacing the whole object also covers fields added to LocalEdit later, unlike the resets
    // that list fields one by one.
    a.people = LocalEdit{};
    a.background = LocalEdit{};
    return a;
}
Adjustments backdrop(Adjustments a) {
    a.backdrop.reset();
    return a;
}
Adjustments geometry(Adjustments a) { return a.withoutGeometry(); }
Adjustments heal(Adjustments a) {
    a.heals.clear();
    return a;
}
Adjustments layers(Adjustments a) {
    a.layers.clear();
    return a;
}
Adjustments restore(Adjustments a) {
    a.restore = RestoreOld{};
    return a;
}

}  // namespace qf::ui::SectionResets
