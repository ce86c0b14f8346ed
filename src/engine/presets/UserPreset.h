#pragma once
// A saved look: a recipe of which only some setting groups count, a name, an
// optional category, the fingerprint of the shot it was saved from, the AI
// request stored with it and the flags that say how it came about and how it
// is applied. Plain values compared field by field; any thread.
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "core/Json.h"
#include "engine/presets/PresetReference.h"
#include "recipe/Adjustments.h"
#include "recipe/EnumText.h"
#include "recipe/SettingsGroup.h"

namespace qf {

// The AI request behind a look: an editing agent's run or an applied suggestion.
struct PresetRecipe {
    enum class Mode { agent, advice };
    Mode mode = Mode::agent;
    QString request;

    // "AI tự chỉnh: “…”" or "AI nhận xét: “…”" (only the prefix is translated).
    QString label() const;

    friend bool operator==(const PresetRecipe&, const PresetRecipe&) = default;
    json::Json toJson() const;
    // Strict: both keys, and a mode of "agent" or "advice".
    static std::optional<PresetRecipe> fromJson(const json::Json& j);
};

template <>
struct EnumText<PresetRecipe::Mode> {
    static constexpr std::array<std::string_view, 2> raw{"agent", "advice"};
};

struct UserPreset {
    QUuid id;
    QString name;
    Adjustments adjustments;
    std::optional<PresetReference> reference;
    std::optional<PresetRecipe> ai;
    std::optional<bool> adaptive;
    std::optional<QString> importedFrom;  // the foreign preset file it came from
    std::optional<QStringList> groups;    // raw SettingsGroup values; absent: the usual set
    std::optional<QString> category;

    // The groups the preset carries: the usual set without `groups`, else the
    // listed groups (names of no group skipped).
    SettingsGroups groupSet() const;

    // The category it is listed under: its own when not blank, else "Khác"
    // for an imported preset, else "Preset tự lưu".
    QString shownCategory() const;
    static QString otherCategory();  // "Khác"
    static QString ownCategory();    // "Preset tự lưu"

    friend bool operator==(const UserPreset&, const UserPreset&) = default;
    // Throws json::NonFiniteNumber when the recipe or fingerprint cannot be written.
    json::Json toJson() const;
    // Strict: id, name and adjustments must read, and any optional key present must read.
    static std::optional<UserPreset> fromJson(const json::Json& j);
};

}  // namespace qf
