#pragma once
// A saved metadata template: the credits, place and rights a photographer
// fills once for a whole job.
#include <QString>
#include <QUuid>

#include <optional>

#include "core/Json.h"
#include "recipe/PhotoMeta.h"

namespace qf {

struct MetaPreset {
    QUuid id;       // made at random when the template is created
    QString name;   // trimmed when created
    PhotoMeta meta; // usually only some fields are filled

    friend bool operator==(const MetaPreset&, const MetaPreset&) = default;

    // {"id": upper-case UUID text, "name": …, "meta": the PhotoMeta object}.
    json::Json toJson() const;
    // Strict: all three keys, of the right kinds.
    static std::optional<MetaPreset> fromJson(const json::Json& j);
};

}  // namespace qf
