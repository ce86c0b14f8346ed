/*
 * Writes the face fix strengths to JSON and reads them back under the same keys, starting from
 * zero strengths and rejecting only a value that is not an object.
 */
#include "recipe/FaceRetouch.h"

#include "recipe/RecipeJson.h"

namespace qf {

json::Json FaceRetouch::toJson() const {
    return json::Json{{"blemishes", blemishes}, {"eyes", eyes}, {"underEyes", underEyes}, {"teeth", teeth}};
}

std::optional<FaceRetouch> FaceRetouch::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    FaceRetouch f;
    recipejson::FieldReader r(j);
    r.number("blemishes", f.blemishes);
    r.number("eyes", f.eyes);
    r.number("underEyes", f.underEyes);
    r.number("teeth", f.teeth);
    return f;
}

}  // namespace qf
