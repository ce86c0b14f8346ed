#pragma once
// Lens-correction settings: the RAW decoder's lens profile switch, manual
// distortion, vignetting and lateral chromatic aberration, and the purple and
// green fringe settings. JSON reads key by key; only a non-object fails.
#include <optional>

#include "core/Json.h"
#include "recipe/Hasher.h"

namespace qf {

struct LensFix {
    std::optional<bool> profile;  // nil: the photo's default; true/false force it
    double purple = 0;            // purple-fringe removal, 0..100
    double green = 0;             // green-fringe removal, 0..100
    double purpleLo = 250;        // purple hue range, degrees
    double purpleHi = 330;
    double greenLo = 75;          // green hue range, degrees
    double greenHi = 165;
    double distortion = 0;        // positive straightens barrel distortion
    double vignette = 0;          // positive brightens the corners
    double vignetteMid = 50;      // 0..100: falloff exponent of the vignetting correction
    double caRed = 0;             // lateral chromatic aberration, red channel
    double caBlue = 0;            // lateral chromatic aberration, blue channel

    friend bool operator==(const LensFix&, const LensFix&) = default;
    void hashInto(Hasher& h) const {
        h.addAll(profile, purple, green, purpleLo, purpleHi, greenLo, greenHi, distortion, vignette, vignetteMid,
                 caRed, caBlue);
    }
    json::Json toJson() const;
    static std::optional<LensFix> fromJson(const json::Json& j);
};

}  // namespace qf
