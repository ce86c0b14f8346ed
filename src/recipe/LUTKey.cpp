/*
 * Copies the colour cube's inputs out of a recipe and compares and hashes them, so that a built
 * cube can be looked up by key. A recipe field that affects the cube must be in the key, in its
 * equality and in its hash; otherwise two recipes that need different cubes would share one.
 */
#include "recipe/LUTKey.h"

#include "recipe/Adjustments.h"

namespace qf {

LUTKey LUTKey::from(const Adjustments& r) {
    // Filled by position, in the order LUTKey declares its members. Many neighbours are plain
    // doubles, so swapping two, such as highlights and shadows, would still compile.
    return LUTKey{r.contrast,      r.highlights,   r.shadows,       r.whites,          r.blacks,
                  r.dehaze,        r.vibrance,     r.saturation,    r.curves,          r.mixHue,
                  r.mixSaturation, r.mixLuminance, r.gradeShadows,  r.gradeMidtones,   r.gradeHighlights,
                  r.gradeGlobal,   r.gradeBlending, r.gradeBalance};
}

bool LUTKey::isIdentity() const {
    // Built once, on the first call, and then shared. Taking it from the neutral recipe keeps this
    // test in step with whatever values that recipe holds.
    static const LUTKey identity = from(Adjustments::neutral());
    return *this == identity;
}

bool operator==(const LUTKey& a, const LUTKey& b) {
    // The mixer lists go through sameList. A NaN anywhere makes the key unequal to itself, so it
    // neither matches a stored key nor counts as identity.
    return a.contrast == b.contrast && a.highlights == b.highlights && a.shadows == b.shadows &&
           a.whites == b.whites && a.blacks == b.blacks && a.dehaze == b.dehaze && a.vibrance == b.vibrance &&
           a.saturation == b.saturation && a.curves == b.curves && sameList(a.mixHue, b.mixHue) &&
           sameList(a.mixSaturation, b.mixSaturation) && sameList(a.mixLuminance, b.mixLuminance) &&
           a.gradeShadows == b.gradeShadows && a.gradeMidtones == b.gradeMidtones &&
           a.gradeHighlights == b.gradeHighlights && a.gradeGlobal == b.gradeGlobal &&
           a.gradeBlending == b.gradeBlending && a.gradeBalance == b.gradeBalance;
}

void LUTKey::hashInto(Hasher& h) const {
    // Feeds exactly the fields equality compares, so equal keys give equal hashes.
    h.addAll(contrast, highlights, shadows, whites, blacks, dehaze, vibrance, saturation, curves, mixHue,
             mixSaturation, mixLuminance, gradeShadows, gradeMidtones, gradeHighlights, gradeGlobal, gradeBlending,
             gradeBalance);
}

}  // namespace qf
