/*
 * Normalises hue angles and converts a grading wheel to and from JSON. Reading does not wrap the
 * hue: it is stored as found.
 */
#include "recipe/GradeWheel.h"

#include <cmath>

#include "recipe/RecipeJson.h"

namespace qf {

double GradeWheel::wrappedHue(double degrees) {
    // fmod keeps the sign of its input, so 360 is added and the remainder taken again: -30 becomes
    // 330, and 750 goes through 30 and 390 back to 30. NaN or an infinity gives NaN.
    const double h = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return h >= 360.0 ? 0.0 : h;  // -1e-20 lands on 360 after the addition
}

json::Json GradeWheel::toJson() const {
    return json::Json{{"hue", hue}, {"saturation", saturation}, {"luminance", luminance}};
}

std::optional<GradeWheel> GradeWheel::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    GradeWheel w;
    recipejson::FieldReader r(j);
    r.number("hue", w.hue);
    r.number("saturation", w.saturation);
    r.number("luminance", w.luminance);
    return w;
}

}  // namespace qf
