/*
 * Converts the lens correction settings to and from JSON under matching keys. Numbers are always
 * written, while the profile switch is written only when it was set.
 */
#include "recipe/LensFix.h"

#include "recipe/RecipeJson.h"

namespace qf {

json::Json LensFix::toJson() const {
    json::Json j{{"purple", purple},     {"green", green},           {"purpleLo", purpleLo}, {"purpleHi", purpleHi},
                 {"greenLo", greenLo},   {"greenHi", greenHi},       {"distortion", distortion},
                 {"vignette", vignette}, {"vignetteMid", vignetteMid}, {"caRed", caRed},   {"caBlue", caBlue}};
    // The switch has three states, so an unset one must stay absent: writing false would force the
    // profile off instead of leaving the photo's default.
    if (profile) j["profile"] = *profile;
    return j;
}

std::optional<LensFix> LensFix::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    // Defaults are not all zero: the hue ranges start at 250 to 330 and 75 to 165 degrees and the
    // vignette midpoint at 50, and these stay when their keys are missing.
    LensFix l;
    recipejson::FieldReader r(j);
    r.optionalFlag("profile", l.profile);
    r.number("purple", l.purple);
    r.number("green", l.green);
    r.number("purpleLo", l.purpleLo);
    r.number("purpleHi", l.purpleHi);
    r.number("greenLo", l.greenLo);
    r.number("greenHi", l.greenHi);
    r.number("distortion", l.distortion);
    r.number("vignette", l.vignette);
    r.number("vignetteMid", l.vignetteMid);
    r.number("caRed", l.caRed);
    r.number("caBlue", l.caBlue);
    return l;
}

}  // namespace qf
