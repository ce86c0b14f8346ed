/*
 * Turns a string stored under a JSON key into a QString, a length-limited QString or a QUuid, with
 * nullopt when the key holds no string.
 */
#include "recipe/RecipeJson.h"

#include "core/TextTrim.h"
#include "recipe/Uuid.h"

namespace qf::recipejson {

std::optional<QString> findText(const Json& object, const char* key) {
    if (auto s = json::find<std::string>(object, key)) return QString::fromStdString(*s);
    return std::nullopt;
}

std::optional<QString> findText(const Json& object, const char* key, qsizetype maxChars) {
    const Json* v = json::child(object, key);
    // The type check has to come before get_ref, which throws on a non-string value.
    if (!v || !v->is_string()) return std::nullopt;
    return shortenedText(v->get_ref<const std::string&>(), maxChars);
}

std::optional<QUuid> findUuid(const Json& object, const char* key) {
    if (auto s = json::find<std::string>(object, key)) return uuidFromText(*s);
    return std::nullopt;
}

}  // namespace qf::recipejson
