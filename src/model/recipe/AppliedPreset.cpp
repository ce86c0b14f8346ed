/*
 * Converts one applied-preset record to JSON and back, carrying its recipe bytes as Base64 text so
 * that they come back byte for byte. Reading gathers the required fields first and gives nothing
 * if one is missing or malformed, so a caller never gets a half-filled record.
 */
#include "model/recipe/AppliedPreset.h"

#include "model/recipe/Adjustments.h"
#include "model/recipe/RecipeJson.h"
#include "model/recipe/Uuid.h"

namespace qf {

namespace {

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

// Standard Base64 with padding; anything else does not read.
std::optional<QByteArray> fromBase64(const std::string& text) {
    // Qt's decoder accepts text without its padding, so the length is checked first: "QQ==" reads,
    // "QQ" does not.
    if (text.size() % 4 != 0) return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}

}  // namespace

// A recipe holding a non-finite number has no JSON text; it gives an empty array here instead of
// an exception.
QByteArray AppliedPreset::recipeBytes(const Adjustments& recipe) {
    try {
        return QByteArray::fromStdString(recipe.toJsonText());
    } catch (const json::NonFiniteNumber&) {
        return {};
    }
}

json::Json AppliedPreset::toJson() const {
    json::Json j{{"id", uuidText(id)}, {"name", recipejson::text(name)}, {"on", on}, {"before", base64(before)}};
    if (after) j["after"] = base64(*after);
    return j;
}

std::optional<AppliedPreset> AppliedPreset::fromJson(const json::Json& j) {
    auto idText = json::find<std::string>(j, "id");
    auto id = idText ? uuidFromText(*idText) : std::nullopt;
    auto name = recipejson::findText(j, "name");
    auto on = json::find<bool>(j, "on");
    auto beforeText = json::find<std::string>(j, "before");
    auto before = beforeText ? fromBase64(*beforeText) : std::nullopt;
    if (!id || !name || !on || !before) return std::nullopt;
    AppliedPreset p{*id, *name, *on, *before, std::nullopt};
    const json::Json* after = json::child(j, "after");
    // Absent and null both mean no "after" bytes; another type or bad Base64 refuses the whole
    // record.
    if (after && !after->is_null()) {
        if (!after->is_string()) return std::nullopt;
        p.after = fromBase64(after->get<std::string>());
        if (!p.after) return std::nullopt;
    }
    return p;
}

}  // namespace qf
