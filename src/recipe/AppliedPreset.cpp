/*
 * Converts the record of an applied preset to and from JSON. The saved recipes travel as Base64
 * around their compact JSON text, so they come back byte for byte, and reading the record does not
 * parse them.
 */
#include "recipe/AppliedPreset.h"

#include "recipe/Adjustments.h"
#include "recipe/RecipeJson.h"
#include "recipe/Uuid.h"

namespace qf {

namespace {

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

// Standard Base64 with padding; anything else does not read.
std::optional<QByteArray> fromBase64(const std::string& text) {
    // Padded Base64 comes in groups of four: "QUI" is refused here, "QUI=" goes on. Empty text
    // passes and gives empty bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}

}  // namespace

QByteArray AppliedPreset::recipeBytes(const Adjustments& recipe) {
    try {
        return QByteArray::fromStdString(recipe.toJsonText());
    } catch (const json::NonFiniteNumber&) {
        // Empty bytes do not parse as a recipe, so withoutPreset then keeps the current settings.
        return {};
    }
}

json::Json AppliedPreset::toJson() const {
    json::Json j{{"id", uuidText(id)}, {"name", recipejson::text(name)}, {"on", on}, {"before", base64(before)}};
    if (after) j["after"] = base64(*after);
    return j;
}

std::optional<AppliedPreset> AppliedPreset::fromJson(const json::Json& j) {
    auto id = recipejson::findUuid(j, "id");
    auto name = recipejson::findText(j, "name");
    auto on = json::find<bool>(j, "on");
    auto beforeText = json::find<std::string>(j, "before");
    auto before = beforeText ? fromBase64(*beforeText) : std::nullopt;
    if (!id || !name || !on || !before) return std::nullopt;
    std::optional<QByteArray> after;
    auto readAfter = [](const json::Json& v) {
        return v.is_string() ? fromBase64(v.get<std::string>()) : std::nullopt;
    };
    // An `after` that is present but unreadable rejects the whole record.
    if (!recipejson::readOptionalKey(j, "after", readAfter, after)) return std::nullopt;
    return AppliedPreset{*id, *name, *on, *before, after};
}

}  // namespace qf
