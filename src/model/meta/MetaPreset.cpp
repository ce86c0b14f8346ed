/*
 * Converts a metadata template to and from JSON; reading yields either a complete template or
 * nothing.
 */
#include "model/meta/MetaPreset.h"

#include "recipe/Uuid.h"

namespace qf {

json::Json MetaPreset::toJson() const {
    return json::Json{{"id", uuidText(id)}, {"name", name.toStdString()}, {"meta", meta.toJson()}};
}

std::optional<MetaPreset> MetaPreset::fromJson(const json::Json& j) {
    const auto idText = json::find<std::string>(j, "id");
    const auto name = json::find<std::string>(j, "name");
    const json::Json* metaJson = json::child(j, "meta");
    if (!idText || !name || !metaJson) return std::nullopt;
    // Having the keys is not enough: the id must also parse as a UUID and the meta object as a
    // PhotoMeta.
    const auto id = uuidFromText(*idText);
    auto meta = PhotoMeta::fromJson(*metaJson);
    if (!id || !meta) return std::nullopt;
    return MetaPreset{*id, QString::fromStdString(*name), std::move(*meta)};
}

}  // namespace qf
