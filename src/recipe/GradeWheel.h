#pragma once
// One colour-grading wheel. Its JSON form reads tolerantly: a missing or bad key
// reads as 0; only a value that is not an object fails.
#include <optional>

#include "core/Json.h"
#include "recipe/Hasher.h"

namespace qf {

struct GradeWheel {
    double hue = 0;         // degrees; taken modulo 360 where it is used
    double saturation = 0;  // strength of the tint (slider value)
    double luminance = 0;   // brightness shift of the wheel's range (slider value)

    // Any finite angle as 0 ≤ h < 360, for hues read from outside.
    static double wrappedHue(double degrees);

    friend bool operator==(const GradeWheel&, const GradeWheel&) = default;
    void hashInto(Hasher& h) const { h.addAll(hue, saturation, luminance); }
    json::Json toJson() const;
    static std::optional<GradeWheel> fromJson(const json::Json& j);
};

}  // namespace qf
