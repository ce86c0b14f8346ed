#include "recipe/RecipeJson.h"

#include "recipe/Uuid.h"

namespace qf::recipejson {

std::optional<QString> findText(const Json& object, const char* key) {
    if (auto s = json::find<std::string>(object, key)) return QString::fromStdString(*s);
    return std::nullopt;
}

std::optional<QUuid> findUuid(const Json& object, const char* key) {
    if (auto s = json::find<std::string>(object, key)) return uuidFromText(*s);
    return std::nullopt;
}

}  // namespace qf::recipejson
