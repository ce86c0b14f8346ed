#pragma once
// UUIDs as stored text: the canonical 36-character 8-4-4-4-12 form, written in
// upper case and read in either case. Braces or any other form do not read.
#include <QString>
#include <QUuid>

#include <optional>
#include <string>
#include <string_view>

namespace qf {

std::string uuidText(const QUuid& id);
std::optional<QUuid> uuidFromText(std::string_view text);

}  // namespace qf
