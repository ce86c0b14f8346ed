#pragma once
// The record of the preset applied to a recipe: which preset, whether it is in
// effect, and the recipe JSON needed to switch it off and on again.
#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/Json.h"
#include "recipe/Hasher.h"

namespace qf {

struct Adjustments;

struct AppliedPreset {
    QUuid id;          // the user preset's own id
    QString name;      // the preset's name when it was applied
    bool on = true;    // the preset's settings are in effect
    QByteArray before; // compact JSON of the recipe before the preset (no record of its own)
    std::optional<QByteArray> after;  // while off: JSON of the recipe with the preset in effect

    // The compact JSON of a recipe for `before`/`after`; empty bytes when the
    // recipe cannot be written (a non-finite number).
    static QByteArray recipeBytes(const Adjustments& recipe);

    friend bool operator==(const AppliedPreset&, const AppliedPreset&) = default;
    void hashInto(Hasher& h) const { h.addAll(id, name, on, before, after); }
    json::Json toJson() const;
    // Strict: id, name, on and before must read; after may be missing or null.
    static std::optional<AppliedPreset> fromJson(const json::Json& j);
};

}  // namespace qf
