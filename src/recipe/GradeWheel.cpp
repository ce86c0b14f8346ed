#include "recipe/GradeWheel.h"

#include "recipe/RecipeJson.h"

namespace qf {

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
