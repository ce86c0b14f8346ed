/*
 * Converts saved presets to and from JSON and works out the values shown for them. Reading is all
 * or nothing: the required parts come first, then each optional key, and a preset is returned only
 * if everything present was readable. Optional fields that are absent are not written, so absence
 * survives a round trip. Group names are stored as plain text and matched to real groups only when
 * the set is asked for.
 */
#include "engine/presets/UserPreset.h"

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "recipe/RecipeJson.h"
#include "recipe/Uuid.h"

namespace qf {

namespace {

// Shared reader for the optional text keys; a value of another type makes the whole preset fail to
// read.
std::optional<QString> textValue(const json::Json& v) {
    if (!v.is_string()) return std::nullopt;
    return QString::fromStdString(v.get<std::string>());
}

}  // namespace

QString PresetRecipe::label() const {
    const QString prefix = mode == Mode::agent ? qfTr("AI tự chỉnh: ") : qfTr("AI nhận xét: ");
    return prefix + u'“' + request + u'”';
}

json::Json PresetRecipe::toJson() const {
    return {{"mode", std::string(rawValue(mode))}, {"request", recipejson::text(request)}};
}

// A request that is present but empty is accepted; only a failed read of either key rejects the
// object.
std::optional<PresetRecipe> PresetRecipe::fromJson(const json::Json& j) {
    const auto mode = recipejson::findEnum<Mode>(j, "mode");
    const auto request = recipejson::findText(j, "request");
    if (!mode || !request) return std::nullopt;
    return PresetRecipe{*mode, *request};
}

// An absent list and an empty one differ: the first gives the usual set, the second gives no
// groups.
SettingsGroups UserPreset::groupSet() const {
    if (!groups) return usualSettingsGroups();
    SettingsGroups out;
    for (const QString& raw : *groups)
        if (const auto group = fromRaw<SettingsGroup>(raw.toStdString())) out.insert(*group);
    return out;
}

QString UserPreset::otherCategory() { return qfTr("Khác"); }
QString UserPreset::ownCategory() { return qfTr("Preset tự lưu"); }

QString UserPreset::shownCategory() const {
    // Trimming serves only the blank test; a category with spaces around it is returned as stored.
    if (category && !trimSpacesAndTabs(*category).isEmpty()) return *category;
    return importedFrom ? otherCategory() : ownCategory();
}

json::Json UserPreset::toJson() const {
    json::Json j{{"id", uuidText(id)}, {"name", recipejson::text(name)}, {"adjustments", adjustments.toJson()}};
    if (reference) j["reference"] = reference->toJson();
    if (ai) j["ai"] = ai->toJson();
    if (adaptive) j["adaptive"] = *adaptive;
    if (importedFrom) j["importedFrom"] = recipejson::text(*importedFrom);
    if (groups) {
        json::Json list = json::Json::array();
        for (const QString& g : *groups) list.push_back(g.toStdString());
        j["groups"] = std::move(list);
    }
    if (category) j["category"] = recipejson::text(*category);
    return j;
}

std::optional<UserPreset> UserPreset::fromJson(const json::Json& j) {
    const auto id = recipejson::findUuid(j, "id");
    const auto name = recipejson::findText(j, "name");
    const json::Json* recipe = json::child(j, "adjustments");
    // A missing recipe and one that does not read both end as an empty optional, so one test below
    // covers them.
    auto adjustments = recipe ? Adjustments::fromJson(*recipe) : std::nullopt;
    if (!id || !name || !adjustments) return std::nullopt;
    UserPreset p{*id, *name, std::move(*adjustments)};
    // The chain stops at the first key that fails. The fields filled until then belong to a local
    // preset that is discarded, so no caller sees a half-read one.
    const bool ok =
        recipejson::readOptionalKey(j, "reference", [](const json::Json& v) { return PresetReference::fromJson(v); },
                                    p.reference) &&
        recipejson::readOptionalKey(j, "ai", [](const json::Json& v) { return PresetRecipe::fromJson(v); }, p.ai) &&
        recipejson::readOptionalKey(j, "adaptive", [](const json::Json& v) { return json::as<bool>(v); },
                                    p.adaptive) &&
        recipejson::readOptionalKey(j, "importedFrom", textValue, p.importedFrom) &&
        recipejson::readOptionalKey(
            j, "groups",
            [](const json::Json& v) -> std::optional<QStringList> {
                if (!v.is_array()) return std::nullopt;
                QStringList out;
                for (const json::Json& e : v) {
                    // One entry that is not text rejects the preset, but a text naming no known
                    // group is kept and written back on the next save.
                    if (!e.is_string()) return std::nullopt;
                    out.push_back(QString::fromStdString(e.get<std::string>()));
                }
                return out;
            },
            p.groups) &&
        recipejson::readOptionalKey(j, "category", textValue, p.category);
    if (!ok) return std::nullopt;
    return p;
}

}  // namespace qf
