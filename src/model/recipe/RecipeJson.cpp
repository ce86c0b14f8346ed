/*
 * Reads a string member as UTF-8 into a QString, or nothing without one.
 */
#include "model/recipe/RecipeJson.h"

namespace qf::recipejson {

std::optional<QString> findText(const Json& object, const char* key) {
    if (auto s = json::find<std::string>(object, key)) return QString::fromStdString(*s);
    return std::nullopt;
}

}  // namespace qf::recipejson
