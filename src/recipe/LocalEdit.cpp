/*
 * Turns the eight local slider values into a JSON object and back, with fromJson looking up the
 * same keys that toJson writes.
 */
#include "recipe/LocalEdit.h"

#include "recipe/RecipeJson.h"

namespace qf {

json::Json LocalEdit::toJson() const {
    return json::Json{{"exposure", exposure},     {"contrast", contrast}, {"temperature", temperature},
                      {"saturation", saturation}, {"clarity", clarity},   {"highlights", highlights},
                      {"shadows", shadows},       {"tint", tint}};
}

std::optional<LocalEdit> LocalEdit::fromJson(const json::Json& j) {
    // Nothing but a non-object fails: {"contrast": 10} gives an edit with contrast 10 and the
    // other seven values at 0.
    if (!j.is_object()) return std::nullopt;
    LocalEdit e;
    recipejson::FieldReader r(j);
    r.number("exposure", e.exposure);
    r.number("contrast", e.contrast);
    r.number("temperature", e.temperature);
    r.number("saturation", e.saturation);
    r.number("clarity", e.clarity);
    r.number("highlights", e.highlights);
    r.number("shadows", e.shadows);
    r.number("tint", e.tint);
    return e;
}

}  // namespace qf
